#pragma once
// A linear expression: Σ coefficient × variable + constant. Variables, terms and numbers turn
// into expressions by themselves, so constraints read as arithmetic:
//
//     Constraint(right, Relation::equal, left + width)
//     Constraint(2 * a.centerX(), Relation::greaterOrEqual, b.left() + 8, Strength::high())
#include "platform/ui/layout/solver/Term.hpp"

#include <string>
#include <vector>

namespace layout {

class Expression {
public:
    Expression(double constant = 0) : constant_(constant) {}             // implicit
    Expression(const Variable& variable) : terms_{{variable, 1}} {}      // implicit
    Expression(const Term& term) : terms_{term} {}                       // implicit
    Expression(std::vector<Term> terms, double constant) : terms_(std::move(terms)), constant_(constant) {}

    const std::vector<Term>& terms() const { return terms_; }
    double constant() const { return constant_; }

    // The same expression with one term per variable (coefficients added up, in variable
    // creation order) and no zero terms.
    Expression reduced() const;
    void reduce();

    // "left + 2 * width - 10"; an empty name prints as "v<id>".
    std::string description() const;

    Expression& operator+=(const Expression& other);
    Expression& operator-=(const Expression& other);
    Expression& operator*=(double factor);

private:
    std::vector<Term> terms_;
    double constant_ = 0;
};

Expression operator+(Expression a, const Expression& b);
Expression operator-(Expression a, const Expression& b);
Expression operator-(Expression a);
Expression operator*(Expression a, double factor);
Expression operator*(double factor, Expression a);
Expression operator/(Expression a, double divisor);

} // namespace layout

/*
 * Arithmetic on linear expressions and their text form. The operators only append terms and scale
 * numbers, so an expression built from several parts may name a variable twice or hold zero terms.
 * reduce() settles that afterwards by sorting, merging and dropping.
 */
#include "platform/ui/layout/solver/Expression.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace layout {

namespace {

// %g keeps six significant digits, so 1234567 prints as 1.23457e+06; even the longest result fits
// in 32 bytes.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

Expression Expression::reduced() const
{
    Expression copy = *this;
    copy.reduce();
    return copy;
}

void Expression::reduce()
{
    // Insertion sort: stable (equal variables add up in the order written), no allocation, and
    // expressions have a handful of terms.
    for (std::size_t i = 1; i < terms_.size(); ++i) {
        for (std::size_t j = i; j > 0 && terms_[j].variable.id() < terms_[j - 1].variable.id(); --j) {
            std::swap(terms_[j], terms_[j - 1]);
        }
    }
    // After the sort equal variables are neighbours, so comparing with the last kept term is
    // enough. With x created before y, 2y + x - 2y is sorted to x, 2y, -2y, merged to x, 0y and
    // ends as x.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < terms_.size(); ++i) {
        if (kept > 0 && terms_[kept - 1].variable == terms_[i].variable) {
            terms_[kept - 1].coefficient += terms_[i].coefficient;
        } else {
            if (kept != i) {
                terms_[kept] = std::move(terms_[i]);
            }
            ++kept;
        }
    }
    terms_.resize(kept);
    // Done last, as only the full sum shows whether a term cancels. The test is exact: 0.1x + 0.2x
    // - 0.3x leaves a tiny x term behind.
    std::erase_if(terms_, [](const Term& term) { return term.coefficient == 0; });
}

std::string Expression::description() const
{
    std::string text;
    // Terms x and -2y with constant -10 give "x - 2 * y - 10": the sign goes into the separator,
    // and a magnitude of 1 is left out.
    for (const Term& term : terms_) {
        double magnitude = std::fabs(term.coefficient);
        bool negative = std::signbit(term.coefficient);
        if (text.empty()) {
            text += negative ? "-" : "";
        } else {
            text += negative ? " - " : " + ";
        }
        if (magnitude != 1) {
            text += number(magnitude) + " * ";
        }
        text += term.variable.displayName();
    }
    if (text.empty()) {
        return number(constant_);
    }
    if (constant_ != 0) {
        text += (std::signbit(constant_) ? " - " : " + ") + number(std::fabs(constant_));
    }
    return text;
}

Expression& Expression::operator+=(const Expression& other)
{
    terms_.insert(terms_.end(), other.terms_.begin(), other.terms_.end());
    constant_ += other.constant_;
    return *this;
}

Expression& Expression::operator-=(const Expression& other)
{
    for (const Term& term : other.terms_) {
        terms_.push_back({term.variable, -term.coefficient});
    }
    constant_ -= other.constant_;
    return *this;
}

Expression& Expression::operator*=(double factor)
{
    for (Term& term : terms_) {
        term.coefficient *= factor;
    }
    constant_ *= factor;
    return *this;
}

Expression operator+(Expression a, const Expression& b) { return a += b; }
Expression operator-(Expression a, const Expression& b) { return a -= b; }
Expression operator-(Expression a) { return a *= -1; }
Expression operator*(Expression a, double factor) { return a *= factor; }
Expression operator*(double factor, Expression a) { return a *= factor; }
Expression operator/(Expression a, double divisor) { return a *= 1 / divisor; }

} // namespace layout

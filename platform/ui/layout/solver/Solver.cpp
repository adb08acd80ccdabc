#include "platform/ui/layout/solver/Solver.hpp"

#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/layout/solver/SimplexTableau.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace layout {

namespace {

// The symbols a constraint brought into the tableau. `marker` identifies its row: the slack of
// an inequality, the positive error of an optional equality, the dummy of a required equality
// (only while diagnosing a conflict, see below). `other` is the second error of an optional
// constraint.
struct Tag {
    SymbolId marker = kNoSymbol;
    SymbolId other = kNoSymbol;
};

struct ConstraintRecord {
    Constraint constraint;
    Tag tag;
    std::uint64_t addOrder = 0;
    double shift = 0; // an edit's suggested value minus the value it was created with
};

struct VariableRecord {
    Variable variable;
    SymbolId symbol = kNoSymbol; // none until a constraint of the present tableau uses it
};

struct EditRecord {
    Constraint constraint;
    double value;
};

bool isFinite(const Constraint& constraint)
{
    const Expression& expression = constraint.expression();
    return std::isfinite(expression.constant()) &&
           std::all_of(expression.terms().begin(), expression.terms().end(),
                       [](const Term& term) { return std::isfinite(term.coefficient); });
}

bool isRequiredEquality(const Constraint& constraint)
{
    return constraint.isRequired() && constraint.relation() == Relation::equal;
}

// An optional constraint's error weighs 1 in its priority's total and 1 in its own tie-break
// level (see SymbolicWeight.hpp).
SymbolicWeight errorWeight(const Constraint& constraint)
{
    double priority = constraint.strength().priority();
    SymbolicWeight weight(WeightLevel{priority, 0}, 1);
    weight.addScaled(SymbolicWeight(WeightLevel{priority, constraint.creationNumber()}, 1), 1);
    return weight;
}

SolverResult failure(SolverStatus status, std::string message)
{
    return SolverResult{status, {}, std::move(message)};
}

// Groups of variables tied together by constraints (union-find over variable ids).
class VariableGroups {
public:
    void join(const Constraint& constraint)
    {
        const std::vector<Term>& terms = constraint.expression().terms();
        for (std::size_t i = 1; i < terms.size(); ++i) {
            unite(indexOf(terms[0].variable.id()), indexOf(terms[i].variable.id()));
        }
    }
    bool shareAny(const Constraint& a, const Constraint& b)
    {
        for (const Term& x : a.expression().terms()) {
            for (const Term& y : b.expression().terms()) {
                if (root(indexOf(x.variable.id())) == root(indexOf(y.variable.id()))) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    std::size_t indexOf(std::uint64_t id)
    {
        auto [found, added] = index_.emplace(id, parent_.size());
        if (added) {
            parent_.push_back(parent_.size());
        }
        return found->second;
    }
    std::size_t root(std::size_t i)
    {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void unite(std::size_t a, std::size_t b) { parent_[root(a)] = root(b); }

    std::map<std::uint64_t, std::size_t> index_;
    std::vector<std::size_t> parent_;
};

} // namespace

// Required equalities carry no marker symbol in the working tableau. A marker (a "dummy") would
// be what removal looks for, but every row that depends on the equality carries it, so a chain
// of n equalities would hold n²/2 of them. Instead, removing a required equality marks the
// tableau for a rebuild from the constraints that remain (done at the next operation that needs
// it, so a batch of removals rebuilds once), and a refused required constraint is explained by a
// second solver with markers, built from the required constraints that share variables with it.
class Solver::Impl {
public:
    explicit Impl(bool markRequiredEqualities = false) : markRequiredEqualities_(markRequiredEqualities) {}

    SolverResult addConstraint(const Constraint& constraint);
    SolverResult removeConstraint(const Constraint& constraint);
    bool hasConstraint(const Constraint& constraint) const
    {
        return constraints_.contains(constraint.creationNumber());
    }
    SolverResult addEditVariable(const Variable& variable, Strength strength);
    SolverResult removeEditVariable(const Variable& variable);
    bool hasEditVariable(const Variable& variable) const { return edits_.contains(variable.id()); }
    SolverResult suggestValue(const Variable& variable, double value);
    void updateVariables();
    void reset();
    Statistics statistics() const;

private:
    // What adding one constraint's row to the tableau came to.
    struct Insertion {
        SolverStatus status = SolverStatus::ok;
        Tag tag;
        std::vector<Constraint> conflicts; // only with markers
    };

    Insertion insert(const Constraint& constraint, double shift);
    SymbolId symbolFor(const Variable& variable);
    LinearRow createRow(const Constraint& constraint, double shift, Tag& tag);
    SymbolId chooseSubject(const LinearRow& row, const Tag& tag) const;
    bool allDummies(const LinearRow& row) const;
    // Adds a row no symbol of which can be made basic, through an artificial variable: phase
    // one of the simplex, run on the same tableau at a level above every priority.
    Insertion addWithArtificialVariable(LinearRow row, const Constraint& constraint, const Tag& tag);
    // The required constraints whose markers appear in `row`.
    std::vector<Constraint> requiredConstraintsIn(const LinearRow& row) const;
    std::vector<Constraint> explainConflict(const Constraint& refused) const;
    SolverResult unsatisfiable(const Constraint& constraint, std::vector<Constraint> conflicts) const;
    void rebuildIfNeeded();
    SolverResult optimized();

    bool markRequiredEqualities_;
    bool needsRebuild_ = false;
    SimplexTableau tableau_;
    std::map<std::uint64_t, ConstraintRecord> constraints_; // by creation number
    std::map<std::uint64_t, VariableRecord> variables_;     // by variable id
    std::map<std::uint64_t, EditRecord> edits_;             // by variable id
    std::uint64_t nextAddOrder_ = 0;
    std::uint64_t rowsBuilt_ = 0;
    std::uint64_t rebuilds_ = 0;
};

SolverResult Solver::Impl::addConstraint(const Constraint& constraint)
{
    if (hasConstraint(constraint)) {
        return failure(SolverStatus::duplicate, "Constraint already added: " + constraint.description());
    }
    if (!isFinite(constraint)) {
        std::string description = constraint.description();
        NSLog("Layout constraint refused: %@ holds a number that is not finite", description);
        return failure(SolverStatus::notFinite, "Not finite: " + description);
    }
    rebuildIfNeeded();
    Insertion insertion = insert(constraint, 0);
    if (insertion.status == SolverStatus::unsatisfiable) {
        tableau_.optimize();
        return unsatisfiable(constraint, markRequiredEqualities_ ? std::move(insertion.conflicts)
                                                                 : explainConflict(constraint));
    }
    if (insertion.status != SolverStatus::ok) {
        return failure(insertion.status, "Could not add " + constraint.description());
    }
    constraints_.emplace(constraint.creationNumber(), ConstraintRecord{constraint, insertion.tag, nextAddOrder_++, 0});
    return optimized();
}

SolverResult Solver::Impl::removeConstraint(const Constraint& constraint)
{
    auto found = constraints_.find(constraint.creationNumber());
    if (found == constraints_.end()) {
        return failure(SolverStatus::unknown, "Constraint not in the solver: " + constraint.description());
    }
    Tag tag = found->second.tag;
    constraints_.erase(found);
    if (needsRebuild_ || (isRequiredEquality(constraint) && !markRequiredEqualities_)) {
        needsRebuild_ = true;
        return {};
    }

    if (!constraint.isRequired()) {
        SymbolicWeight weight = errorWeight(constraint);
        for (SymbolId error : {tag.marker, tag.other}) {
            if (error == kNoSymbol || tableau_.kind(error) != SymbolKind::error) {
                continue;
            }
            if (const LinearRow* row = tableau_.rowOf(error)) {
                tableau_.objective().addRow(*row, weight, -1);
            } else {
                tableau_.objective().add(error, weight, -1);
            }
        }
        // The constraint's tie-break level was its own: drop what rounding left of it.
        tableau_.objective().removeLevel(WeightLevel{constraint.strength().priority(), constraint.creationNumber()});
    }

    if (tag.marker != kNoSymbol) {
        if (!tableau_.isBasic(tag.marker)) {
            SymbolId leaving = tableau_.leavingRowForRemoval(tag.marker);
            if (leaving != kNoSymbol) {
                tableau_.pivot(tag.marker, leaving);
            }
        }
        if (tableau_.isBasic(tag.marker)) {
            tableau_.takeRow(tag.marker);
        }
    }
    // With the marker's row gone the other error is tied to nothing: fix it at 0 so that rows
    // do not carry it around.
    if (tag.other != kNoSymbol && !tableau_.isBasic(tag.other)) {
        tableau_.eraseColumn(tag.other);
    }
    tableau_.releaseSymbol(tag.marker);
    tableau_.releaseSymbol(tag.other);
    return optimized();
}

SolverResult Solver::Impl::addEditVariable(const Variable& variable, Strength strength)
{
    if (hasEditVariable(variable)) {
        return failure(SolverStatus::duplicate, "Edit variable already added: " + variable.displayName());
    }
    if (strength.isRequired()) {
        return failure(SolverStatus::requiredEdit, "An edit must be optional: " + variable.displayName());
    }
    rebuildIfNeeded();
    auto known = variables_.find(variable.id());
    double value = variable.value();
    if (known != variables_.end() && known->second.symbol != kNoSymbol) {
        value = tableau_.valueOf(known->second.symbol);
    }
    Constraint constraint(variable, Relation::equal, value, strength);
    SolverResult result = addConstraint(constraint);
    if (result.ok()) {
        edits_.emplace(variable.id(), EditRecord{constraint, value});
    }
    return result;
}

SolverResult Solver::Impl::removeEditVariable(const Variable& variable)
{
    auto found = edits_.find(variable.id());
    if (found == edits_.end()) {
        return failure(SolverStatus::unknown, "Not an edit variable: " + variable.displayName());
    }
    Constraint constraint = found->second.constraint;
    edits_.erase(found);
    return removeConstraint(constraint);
}

SolverResult Solver::Impl::suggestValue(const Variable& variable, double value)
{
    if (!std::isfinite(value)) {
        NSLog("Layout edit refused: the value suggested for %@ is not finite", variable.displayName());
        return failure(SolverStatus::notFinite, "Not finite: suggestion for " + variable.displayName());
    }
    auto found = edits_.find(variable.id());
    if (found == edits_.end()) {
        return failure(SolverStatus::unknown, "Not an edit variable: " + variable.displayName());
    }
    double delta = value - found->second.value;
    found->second.value = value;
    ConstraintRecord& record = constraints_.at(found->second.constraint.creationNumber());
    record.shift += delta;
    if (needsRebuild_) {
        rebuildIfNeeded(); // builds the edit at its new value
        return {};
    }

    // The edit row reads variable − value = marker − other. Moving the value by delta is the
    // same as renaming marker to marker + delta (or other to other − delta): only constants
    // change, so the basis stays optimal and the dual simplex restores feasibility.
    const Tag& tag = record.tag;
    if (tableau_.isBasic(tag.marker)) {
        tableau_.addToRowConstant(tag.marker, -delta);
    } else if (tableau_.isBasic(tag.other)) {
        tableau_.addToRowConstant(tag.other, delta);
    } else {
        tableau_.shiftParametric(tag.marker, delta);
    }
    if (!tableau_.dualOptimize()) {
        needsRebuild_ = true;
        return failure(SolverStatus::internalFailure, "The edit of " + variable.displayName() + " could not be solved");
    }
    return {};
}

void Solver::Impl::updateVariables()
{
    rebuildIfNeeded();
    for (auto& [id, record] : variables_) {
        record.variable.setValue(record.symbol == kNoSymbol ? 0 : tableau_.valueOf(record.symbol));
    }
}

void Solver::Impl::reset()
{
    tableau_.clear();
    constraints_.clear();
    variables_.clear();
    edits_.clear();
    needsRebuild_ = false;
    nextAddOrder_ = 0;
    rowsBuilt_ = 0;
    rebuilds_ = 0;
}

Solver::Statistics Solver::Impl::statistics() const
{
    return {constraints_.size(), tableau_.rowCount(), rowsBuilt_, tableau_.pivotCount(), rebuilds_};
}

Solver::Impl::Insertion Solver::Impl::insert(const Constraint& constraint, double shift)
{
    Insertion insertion;
    LinearRow row = createRow(constraint, shift, insertion.tag);
    const Tag& tag = insertion.tag;
    SymbolId subject = chooseSubject(row, tag);
    if (subject == kNoSymbol && allDummies(row)) {
        if (!nearZero(row.constant)) {
            insertion.status = SolverStatus::unsatisfiable;
            insertion.conflicts = requiredConstraintsIn(row);
            tableau_.releaseSymbol(tag.marker);
            return insertion;
        }
        // Implied by the required equalities already there. With a marker the row stays (so that
        // removal finds it); without one there is nothing to keep.
        if (tag.marker == kNoSymbol) {
            return insertion;
        }
        subject = tag.marker;
    }
    if (subject == kNoSymbol) {
        return addWithArtificialVariable(std::move(row), constraint, tag);
    }
    row.solveFor(subject);
    tableau_.insertRow(subject, std::move(row));
    return insertion;
}

SymbolId Solver::Impl::symbolFor(const Variable& variable)
{
    auto [found, added] = variables_.emplace(variable.id(), VariableRecord{variable, kNoSymbol});
    if (found->second.symbol == kNoSymbol) {
        found->second.symbol = tableau_.newSymbol(SymbolKind::external, 0);
    }
    return found->second.symbol;
}

LinearRow Solver::Impl::createRow(const Constraint& constraint, double shift, Tag& tag)
{
    ++rowsBuilt_;
    const Expression& expression = constraint.expression();
    LinearRow row;
    row.constant = expression.constant() - shift;
    for (const Term& term : expression.terms()) {
        SymbolId symbol = symbolFor(term.variable);
        if (const LinearRow* basic = tableau_.rowOf(symbol)) {
            row.addRow(*basic, term.coefficient);
        } else {
            row.add(symbol, term.coefficient);
        }
    }

    std::uint64_t owner = constraint.creationNumber();
    bool optional = !constraint.isRequired();
    if (constraint.relation() == Relation::equal) {
        if (optional) {
            // expression = marker − other, both errors >= 0
            tag.marker = tableau_.newSymbol(SymbolKind::error, owner);
            tag.other = tableau_.newSymbol(SymbolKind::error, owner);
            row.add(tag.marker, -1);
            row.add(tag.other, 1);
        } else if (markRequiredEqualities_) {
            tag.marker = tableau_.newSymbol(SymbolKind::dummy, owner);
            row.add(tag.marker, 1);
        }
    } else {
        // expression <= 0  ⇔  expression + slack = 0;  expression >= 0  ⇔  expression − slack = 0
        double sign = constraint.relation() == Relation::lessOrEqual ? 1 : -1;
        tag.marker = tableau_.newSymbol(SymbolKind::slack, owner);
        row.add(tag.marker, sign);
        if (optional) {
            tag.other = tableau_.newSymbol(SymbolKind::error, owner);
            row.add(tag.other, -sign);
        }
    }
    if (optional) {
        SymbolicWeight weight = errorWeight(constraint);
        for (SymbolId error : {tag.marker, tag.other}) {
            if (tableau_.kind(error) == SymbolKind::error) {
                tableau_.objective().add(error, weight, 1);
            }
        }
    }
    // A basic restricted symbol must start non-negative.
    if (row.constant < 0) {
        row.scale(-1);
    }
    return row;
}

SymbolId Solver::Impl::chooseSubject(const LinearRow& row, const Tag& tag) const
{
    // An unrestricted variable takes any value: it can always be made basic. One that no
    // other row holds is best: nothing needs rewriting (a chain added last-first would
    // otherwise rewrite every earlier row at each step).
    SymbolId external = kNoSymbol;
    for (const Cell& cell : row.cells()) {
        if (tableau_.kind(cell.symbol) == SymbolKind::external) {
            if (!tableau_.isInRows(cell.symbol)) {
                return cell.symbol;
            }
            external = std::min(external, cell.symbol);
        }
    }
    if (external != kNoSymbol) {
        return external;
    }
    // The constraint's own new slack or error, with a negative coefficient, starts at
    // −constant / coefficient >= 0 and appears in no other row: feasible as it is.
    for (SymbolId symbol : {tag.marker, tag.other}) {
        if (symbol == kNoSymbol) {
            continue;
        }
        SymbolKind kind = tableau_.kind(symbol);
        if ((kind == SymbolKind::slack || kind == SymbolKind::error) && row.coefficientOf(symbol) < 0) {
            return symbol;
        }
    }
    return kNoSymbol;
}

bool Solver::Impl::allDummies(const LinearRow& row) const
{
    return std::all_of(row.cells().begin(), row.cells().end(),
                       [&](const Cell& cell) { return tableau_.kind(cell.symbol) == SymbolKind::dummy; });
}

Solver::Impl::Insertion Solver::Impl::addWithArtificialVariable(LinearRow row, const Constraint& constraint,
                                                                const Tag& tag)
{
    Insertion insertion;
    insertion.tag = tag;
    SymbolId artificial = tableau_.newSymbol(SymbolKind::artificial, 0);
    const SymbolicWeight unit(WeightLevel::artificial(), 1);
    tableau_.objective().addRow(row, unit, 1);
    tableau_.insertRow(artificial, std::move(row));
    bool optimal = tableau_.optimize();

    if (!optimal) {
        // A numeric fault: the tableau may hold part of the refused row. Start again from the
        // constraints that are in.
        NSLog("Layout solver: could not add %@", constraint.description());
        insertion.status = SolverStatus::internalFailure;
        needsRebuild_ = true;
        return insertion;
    }
    if (!nearZero(tableau_.valueOf(artificial))) {
        // The row cannot reach 0: the required constraints whose markers hold it up are the
        // ones it contradicts. Without its row the tableau is the previous system again (the
        // artificial symbol never left the basis, so no other row took anything from it).
        insertion.status = SolverStatus::unsatisfiable;
        insertion.conflicts = requiredConstraintsIn(*tableau_.rowOf(artificial));
        tableau_.takeRow(artificial);
        tableau_.objective().removeLevel(WeightLevel::artificial());
        tableau_.releaseSymbol(artificial);
        tableau_.releaseSymbol(tag.marker);
        tableau_.releaseSymbol(tag.other);
        return insertion;
    }

    // Feasible: move the artificial symbol out of the basis (its row is at 0, so any symbol of
    // it may enter, a dummy only when nothing else is there), then fix it at 0.
    if (const LinearRow* artificialRow = tableau_.rowOf(artificial)) {
        SymbolId entering = kNoSymbol;
        for (const Cell& cell : artificialRow->cells()) {
            if (tableau_.kind(cell.symbol) != SymbolKind::dummy) {
                entering = cell.symbol;
                break;
            }
        }
        if (entering == kNoSymbol && !artificialRow->empty()) {
            entering = artificialRow->cells().front().symbol;
        }
        if (entering == kNoSymbol) {
            tableau_.takeRow(artificial);
        } else {
            tableau_.pivot(entering, artificial);
        }
    }
    tableau_.eraseColumn(artificial);
    tableau_.objective().removeLevel(WeightLevel::artificial());
    tableau_.releaseSymbol(artificial);
    return insertion;
}

std::vector<Constraint> Solver::Impl::requiredConstraintsIn(const LinearRow& row) const
{
    std::vector<Constraint> found;
    for (const Cell& cell : row.cells()) {
        SymbolKind kind = tableau_.kind(cell.symbol);
        if (kind != SymbolKind::slack && kind != SymbolKind::dummy) {
            continue;
        }
        auto record = constraints_.find(tableau_.owner(cell.symbol));
        if (record != constraints_.end() && record->second.constraint.isRequired() &&
            std::find(found.begin(), found.end(), record->second.constraint) == found.end()) {
            found.push_back(record->second.constraint);
        }
    }
    std::sort(found.begin(), found.end(), [](const Constraint& a, const Constraint& b) {
        return a.creationNumber() < b.creationNumber();
    });
    return found;
}

std::vector<Constraint> Solver::Impl::explainConflict(const Constraint& refused) const
{
    // Only required constraints can contradict one another, and only through shared
    // variables: a solver with markers, built from those alone, names the conflict.
    std::vector<const ConstraintRecord*> required;
    VariableGroups groups;
    for (const auto& [number, record] : constraints_) {
        if (record.constraint.isRequired()) {
            required.push_back(&record);
            groups.join(record.constraint);
        }
    }
    groups.join(refused);
    std::sort(required.begin(), required.end(),
              [](const ConstraintRecord* a, const ConstraintRecord* b) { return a->addOrder < b->addOrder; });
    Impl diagnosis(true);
    for (const ConstraintRecord* record : required) {
        if (groups.shareAny(record->constraint, refused)) {
            diagnosis.addConstraint(record->constraint);
        }
    }
    return diagnosis.addConstraint(refused).conflictingWith;
}

SolverResult Solver::Impl::unsatisfiable(const Constraint& constraint, std::vector<Constraint> conflicts) const
{
    std::string message = "Unsatisfiable required constraint " + constraint.description();
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
        message += (i == 0 ? "; conflicts with " : ", ") + conflicts[i].description();
    }
    return SolverResult{SolverStatus::unsatisfiable, std::move(conflicts), std::move(message)};
}

void Solver::Impl::rebuildIfNeeded()
{
    if (!needsRebuild_) {
        return;
    }
    needsRebuild_ = false;
    ++rebuilds_;
    tableau_.clear();
    for (auto& [id, record] : variables_) {
        record.symbol = kNoSymbol;
    }
    std::vector<ConstraintRecord*> ordered;
    for (auto& [number, record] : constraints_) {
        ordered.push_back(&record);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const ConstraintRecord* a, const ConstraintRecord* b) { return a->addOrder < b->addOrder; });
    for (ConstraintRecord* record : ordered) {
        Insertion insertion = insert(record->constraint, record->shift);
        if (insertion.status != SolverStatus::ok) {
            // They all held together before; fewer of them cannot contradict each other.
            NSLog("Layout solver: %@ failed while rebuilding", record->constraint.description());
        }
        record->tag = insertion.tag;
    }
    tableau_.optimize();
}

SolverResult Solver::Impl::optimized()
{
    if (!tableau_.optimize()) {
        needsRebuild_ = true; // a numeric fault: the next operation starts from the constraints
        return failure(SolverStatus::internalFailure, "The layout solver could not reach an optimum");
    }
    return {};
}

Solver::Solver() : impl_(std::make_unique<Impl>()) {}
Solver::~Solver() = default;
Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(Solver&&) noexcept = default;

SolverResult Solver::addConstraint(const Constraint& constraint) { return impl_->addConstraint(constraint); }
SolverResult Solver::removeConstraint(const Constraint& constraint) { return impl_->removeConstraint(constraint); }
bool Solver::hasConstraint(const Constraint& constraint) const { return impl_->hasConstraint(constraint); }
SolverResult Solver::addEditVariable(const Variable& variable, Strength strength)
{
    return impl_->addEditVariable(variable, strength);
}
SolverResult Solver::removeEditVariable(const Variable& variable) { return impl_->removeEditVariable(variable); }
bool Solver::hasEditVariable(const Variable& variable) const { return impl_->hasEditVariable(variable); }
SolverResult Solver::suggestValue(const Variable& variable, double value)
{
    return impl_->suggestValue(variable, value);
}
void Solver::updateVariables() { impl_->updateVariables(); }
void Solver::reset() { impl_->reset(); }
Solver::Statistics Solver::statistics() const { return impl_->statistics(); }

} // namespace layout

// A table of 1,000 rows next to the same number of plain views laid out by frame. Run by hand:
// build/<build>/bin/TableBench
//
//   BM_TableReloadAndLayout  a 375 × 812 table of 1,000 rows of 64 points, cells with a title
//                            and an amount label placed by constraints: reloadData() and one
//                            layout pass (the rows in sight asked for, dequeued and laid out)
//   BM_TableScrollThrough    the same table scrolled from top to bottom a screen at a time, one
//                            pass per screen: every row's cell configured once, through reuse
//   BM_PlainViewsByFrame     1,000 plain views of 375 × 64 in a column, each with two labels,
//                            all placed by frame: one layout pass of the whole column
//
// The ratios are what matters (these machines are shared and noisy); the program prints them
// after the table of results, each table figure over BM_PlainViewsByFrame of the same run.
#include "bench/RatioReporter.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 1000;
constexpr CGFloat kRowHeight = 64;
constexpr CGSize kScreen{375, 812};

class AmountCell : public UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;
    std::shared_ptr<UILabel> title;
    std::shared_ptr<UILabel> amount;

protected:
    void initialize() override
    {
        UITableViewCell::initialize();
        title = make<UILabel>();
        amount = make<UILabel>();
        title->setFont(UIFont::systemFont(16));
        amount->setFont(UIFont::systemFont(16, UIFontWeight::semibold));
        amount->setTextAlignment(NSTextAlignment::right);
        contentView()->addSubview(title);
        contentView()->addSubview(amount);
        title->snp().makeConstraints([](ConstraintMaker& make) {
            make.left().equalToSuperview().offset(16);
            make.centerY().equalToSuperview();
        });
        amount->snp().makeConstraints([this](ConstraintMaker& make) {
            make.right().equalToSuperview().offset(-16);
            make.centerY().equalToSuperview();
            make.left().greaterThanOrEqualTo(title->snp().right()).offset(8);
        });
    }
};

const std::string& amountCellID()
{
    static const std::string id = AnyClass::of<AmountCell>().name();
    return id;
}

class Records : public UITableViewDataSource {
public:
    int numberOfRowsInSection(UITableView&, int) override { return kRows; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& table, const IndexPath& path) override
    {
        auto cell = std::static_pointer_cast<AmountCell>(table.dequeueReusableCell(amountCellID(), path));
        cell->title->setText("Card top-up " + std::to_string(path.row));
        cell->amount->setText(std::to_string(path.row % 997) + ".50 USD");
        return cell;
    }
};

struct TableFixture {
    std::shared_ptr<Records> records = std::make_shared<Records>();
    std::shared_ptr<UITableView> table = make<UITableView>(CGRect{0, 0, kScreen.width, kScreen.height});

    TableFixture()
    {
        table->registerClass(AnyClass::of<AmountCell>(), amountCellID());
        table->setRowHeight(kRowHeight);
        table->setDataSource(records);
        table->layoutIfNeeded();
    }
};

void BM_TableReloadAndLayout(benchmark::State& state)
{
    TableFixture fixture;
    for (auto _ : state) {
        fixture.table->reloadData();
        fixture.table->layoutIfNeeded();
        benchmark::DoNotOptimize(fixture.table->contentSize());
    }
}
BENCHMARK(BM_TableReloadAndLayout)->Unit(benchmark::kMicrosecond);

void BM_TableScrollThrough(benchmark::State& state)
{
    TableFixture fixture;
    CGFloat end = kRows * kRowHeight - kScreen.height;
    for (auto _ : state) {
        for (CGFloat y = 0; y <= end; y += kScreen.height) {
            fixture.table->setContentOffset({0, y});
            fixture.table->layoutIfNeeded();
        }
        fixture.table->setContentOffset({0, 0});
        fixture.table->layoutIfNeeded();
    }
}
BENCHMARK(BM_TableScrollThrough)->Unit(benchmark::kMillisecond);

// A row of the plain column: two labels placed by frame in layoutSubviews.
class PlainRow : public UIView {
public:
    using UIView::UIView;
    std::shared_ptr<UILabel> title;
    std::shared_ptr<UILabel> amount;

    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        CGRect b = bounds();
        title->setFrame({16, (b.height() - 20) / 2, b.width() / 2 - 16, 20});
        amount->setFrame({b.width() / 2, (b.height() - 20) / 2, b.width() / 2 - 16, 20});
    }

protected:
    void initialize() override
    {
        UIView::initialize();
        title = make<UILabel>();
        amount = make<UILabel>();
        addSubview(title);
        addSubview(amount);
    }
};

void BM_PlainViewsByFrame(benchmark::State& state)
{
    auto column = make<UIView>(CGRect{0, 0, kScreen.width, kRows * kRowHeight});
    for (int i = 0; i < kRows; ++i) {
        auto row = make<PlainRow>(CGRect{0, i * kRowHeight, kScreen.width, kRowHeight});
        row->title->setText("Card top-up " + std::to_string(i));
        row->amount->setText(std::to_string(i % 997) + ".50 USD");
        column->addSubview(row);
    }
    CGFloat width = kScreen.width;
    for (auto _ : state) {
        // A new width lays every row out again.
        width = width == kScreen.width ? kScreen.width - 1 : kScreen.width;
        for (const auto& row : column->subviews()) {
            row->setFrame({0, row->frame().minY(), width, kRowHeight});
        }
        column->layoutIfNeeded();
        benchmark::DoNotOptimize(column->subviews().back()->frame());
    }
}
BENCHMARK(BM_PlainViewsByFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_PlainViewsByFrame", {"BM_TableReloadAndLayout", "BM_TableScrollThrough"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

#pragma once
// BaseCellModelProtocol: the common face of a row (title, cellId, settings, each readable and
// writable). AnyCellModel holds one row of any record type that has those three fields, so a
// section can mix kinds:
//   - a value record (BaseCellModel, ...) is held by value: copying the holder copies the row;
//   - a reference record, given as std::shared_ptr<T>, is shared by the copies.
// as<T>() narrows to the concrete record (nullptr when the row is another type; a shared row is
// asked for as its pointee type T).
//
//     AnyCellModel row = BaseCellModel{.title = "Version"};
//     row.title() = "Version 2";
//     if (auto* text = row.as<BaseCellModel>()) ...
#include "app/base/model/BaseCellModels.hpp"

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

template <class T>
concept BaseCellModelProtocol = requires(T& row) {
    { row.title } -> std::same_as<std::string&>;
    { row.cellId } -> std::same_as<std::string&>;
    { row.settings } -> std::same_as<CellSettings&>;
};

class AnyCellModel {
public:
    template <BaseCellModelProtocol T>
        requires(!std::is_same_v<std::decay_t<T>, AnyCellModel>)
    AnyCellModel(T row) : row_(std::make_unique<Held<T, false>>(std::move(row)))
    {
    }
    template <BaseCellModelProtocol T>
    AnyCellModel(std::shared_ptr<T> row) : row_(std::make_unique<Held<T, true>>(std::move(row)))
    {
    }

    AnyCellModel(const AnyCellModel& other) : row_(other.row_->clone()) {}
    AnyCellModel& operator=(const AnyCellModel& other)
    {
        if (this != &other)
            row_ = other.row_->clone();
        return *this;
    }
    AnyCellModel(AnyCellModel&&) noexcept = default;
    AnyCellModel& operator=(AnyCellModel&&) noexcept = default;

    std::string& title() { return row_->record().title(); }
    const std::string& title() const { return row_->record().title(); }
    std::string& cellId() { return row_->record().cellId(); }
    const std::string& cellId() const { return row_->record().cellId(); }
    CellSettings& settings() { return row_->record().settings(); }
    const CellSettings& settings() const { return row_->record().settings(); }

    template <class T>
    T* as()
    {
        return row_->type() == typeid(T) ? static_cast<T*>(row_->address()) : nullptr;
    }
    template <class T>
    const T* as() const
    {
        return const_cast<AnyCellModel*>(this)->as<T>();
    }

private:
    struct Fields {
        virtual ~Fields() = default;
        virtual std::string& title() = 0;
        virtual std::string& cellId() = 0;
        virtual CellSettings& settings() = 0;
    };
    struct Holder {
        virtual ~Holder() = default;
        virtual std::unique_ptr<Holder> clone() const = 0;
        virtual const std::type_info& type() const = 0;
        virtual void* address() = 0;
        virtual Fields& record() = 0;
    };
    template <class T, bool Shared>
    struct Held final : Holder, Fields {
        using Stored = std::conditional_t<Shared, std::shared_ptr<T>, T>;
        explicit Held(Stored row) : row(std::move(row)) {}
        Stored row;

        T& get()
        {
            if constexpr (Shared)
                return *row;
            else
                return row;
        }
        std::unique_ptr<Holder> clone() const override { return std::make_unique<Held>(row); }
        const std::type_info& type() const override { return typeid(T); }
        void* address() override { return &get(); }
        Fields& record() override { return *this; }
        std::string& title() override { return get().title; }
        std::string& cellId() override { return get().cellId; }
        CellSettings& settings() override { return get().settings; }
    };

    std::unique_ptr<Holder> row_;
};

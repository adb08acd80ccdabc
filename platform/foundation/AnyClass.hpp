#pragma once
// Class objects, as the platform passes them around: a list of "any view classes" to register,
// the class of screens to pop back to. A class object names its class ("Vorlix.BillCell"),
// answers kind-of questions about classes and objects (subclasses and implemented interfaces
// count), and makes an instance. `AnyClass::of<T>()` enters the class into the registry that
// `NSClassFromString` reads.
#include "platform/foundation/ClassName.hpp"
#include "platform/foundation/Object.hpp"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

class AnyClass {
public:
    template <class T>
    static AnyClass of();

    // The module-qualified name: what NSStringFromClass gives, the reuse identifier of cells.
    const std::string& name() const { return info_->name; }

    // True for the class itself and for every class that publicly derives from `other`.
    bool isSubclass(AnyClass other) const { return other.info_->catches(info_->raise); }
    // The same test against a static type; an interface answers whether the class conforms.
    template <class Base>
    bool isSubclass() const;

    // Whether `object` is of this class or of a class derived from it.
    bool isInstance(const NSObject& object) const { return info_->isInstance(object); }

    // A new instance made with make<T>(); nullptr for classes that cannot be made without
    // arguments (abstract classes, classes without a default constructor).
    std::shared_ptr<NSObject> makeInstance() const { return info_->make ? info_->make() : nullptr; }

    bool operator==(const AnyClass& other) const { return info_ == other.info_; }

private:
    struct Info {
        std::string name;
        void (*raise)();                     // throws a pointer to the class
        bool (*catches)(void (*raise)());    // whether that pointer converts to one to this class
        bool (*isInstance)(const NSObject&); // dynamic kind-of test
        std::shared_ptr<NSObject> (*make)(); // nullptr when the class cannot be made
    };
    explicit AnyClass(const Info* info) : info_(info) {}
    static void enter(AnyClass type);
    friend std::optional<AnyClass> NSClassFromString(const std::string& name);

    template <class T>
    static bool catches(void (*raise)());

    const Info* info_;
};

// The class registered under `name` (any class that AnyClass::of has seen), else nothing.
std::optional<AnyClass> NSClassFromString(const std::string& name);
inline std::string NSStringFromClass(AnyClass type)
{
    return type.name();
}

template <class T>
bool AnyClass::catches(void (*raise)())
{
    // The language's own derived-to-base test: a thrown pointer is caught by a handler for a
    // public, unambiguous base. Nothing leaves this function.
    try {
        raise();
    } catch (const T*) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

template <class Base>
bool AnyClass::isSubclass() const
{
    return catches<Base>(info_->raise);
}

template <class T>
AnyClass AnyClass::of()
{
    static_assert(std::is_base_of_v<NSObject, T>, "class objects are of the object world");
    static const Info info{
        moduleQualifiedClassName(typeid(T)),
        [] { throw static_cast<const T*>(nullptr); },
        &AnyClass::catches<T>,
        [](const NSObject& object) { return dynamic_cast<const T*>(&object) != nullptr; },
        [] {
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                return +[]() -> std::shared_ptr<NSObject> { return make<T>(); };
            } else {
                return static_cast<std::shared_ptr<NSObject> (*)()>(nullptr);
            }
        }()};
    static const bool entered = (enter(AnyClass(&info)), true);
    (void)entered;
    return AnyClass(&info);
}

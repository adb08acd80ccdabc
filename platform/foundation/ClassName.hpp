#pragma once
// Run-time class names, as the platform gives them: the dynamic class of an object, qualified
// by the module ("Vorlix.BillCell"), also when asked through a base class.
#include <string>
#include <typeinfo>

// The unqualified C++ name of a type ("BillCell"; namespaces dropped).
std::string className(const std::type_info& type);

// The name of the object's dynamic class: className(*screen) rather than typeid(*screen), whose
// operand a smart pointer's operator* makes an expression with side effects.
template <class T>
std::string className(const T& object)
{
    return className(typeid(object));
}

// "Vorlix." followed by className().
std::string moduleQualifiedClassName(const std::type_info& type);

template <class T>
std::string moduleQualifiedClassName(const T& object)
{
    return moduleQualifiedClassName(typeid(object));
}

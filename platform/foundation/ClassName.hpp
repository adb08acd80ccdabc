#pragma once
// Run-time class names, as the platform gives them: the dynamic class of an object, qualified
// by the module ("Vorlix.BillCell"), also when asked through a base class.
#include <string>
#include <typeinfo>

// The unqualified C++ name of a type ("BillCell"; namespaces dropped).
std::string className(const std::type_info& type);

// "Vorlix." followed by className().
std::string moduleQualifiedClassName(const std::type_info& type);

template <class T>
std::string moduleQualifiedClassName(const T& object)
{
    return moduleQualifiedClassName(typeid(object));
}

#include "platform/foundation/PlistValue.hpp"

const PlistValue* PlistValue::find(const std::string& key) const
{
    const auto* dictionary = asDictionary();
    if (!dictionary) {
        return nullptr;
    }
    auto it = dictionary->find(key);
    return it == dictionary->end() ? nullptr : &it->second;
}

#pragma once
// What the app adds to lists.
#include <functional>
#include <type_traits>
#include <vector>

// Array.isNotEmpty.
template <class T>
bool isNotEmpty(const std::vector<T>& list)
{
    return !list.empty();
}

// Array.filterDuplicates: the elements in order, each kept only when its key differs from the
// keys of every element kept before it (the first of each key survives).
template <class T, class KeyOf>
std::vector<T> filterDuplicates(const std::vector<T>& list, KeyOf keyOf)
{
    using Key = std::decay_t<std::invoke_result_t<KeyOf&, const T&>>;
    std::vector<T> kept;
    std::vector<Key> keys;
    for (const T& element : list) {
        Key key = std::invoke(keyOf, element);
        bool seen = false;
        for (const Key& earlier : keys) {
            if (earlier == key) {
                seen = true;
                break;
            }
        }
        if (!seen) {
            keys.push_back(std::move(key));
            kept.push_back(element);
        }
    }
    return kept;
}

#pragma once
// A set of Unicode characters, as the platform's CharacterSet: the predefined sets by Unicode
// general category, the set of given characters, inversion and union. A value; copies are cheap.
#include <functional>
#include <memory>
#include <string_view>

class CharacterSet {
public:
    CharacterSet() = default; // empty
    // The characters of `characters` (UTF-8), as CharacterSet(charactersIn:).
    explicit CharacterSet(std::string_view characters);
    // The characters for which `test` holds.
    static CharacterSet matching(std::function<bool(char32_t)> test);

    static CharacterSet whitespaces();            // Zs and TAB
    static CharacterSet whitespacesAndNewlines(); // Z*, TAB, U+000A...U+000D, U+0085
    static CharacterSet newlines();               // U+000A...U+000D, U+0085, U+2028, U+2029
    static CharacterSet decimalDigits();          // Nd
    static CharacterSet letters();                // L*, M*
    static CharacterSet alphanumerics();          // L*, M*, N*
    static CharacterSet uppercaseLetters();       // Lu, Lt
    static CharacterSet lowercaseLetters();       // Ll
    static CharacterSet punctuationCharacters();  // P*
    static CharacterSet symbols();                // S*
    // What a URL query may hold unescaped: ALPHA DIGIT - . _ ~ ! $ & ' ( ) * + , ; = : @ / ?
    static CharacterSet urlQueryAllowed();

    bool contains(char32_t character) const { return test_ && (*test_)(character); }
    CharacterSet inverted() const;
    CharacterSet union_(const CharacterSet& other) const;

private:
    std::shared_ptr<const std::function<bool(char32_t)>> test_;
};

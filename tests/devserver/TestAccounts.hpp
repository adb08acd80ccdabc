#pragma once
// The e-mail addresses of the accounts the server peer's tests sign up and move money between.

inline constexpr const char* kAnn = "ann@example.com";
inline constexpr const char* kBob = "bob@example.com";

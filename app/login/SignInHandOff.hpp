#pragma once
// The end of a successful sign-in or sign-up: the answer's token goes to the sign-in state and a
// new tab bar becomes the key window's root at once, whether or not the screen that asked is
// still there. An answer without a token signs nobody in: nothing is stored and the root stays.
#include "app/account/user/model/LoginRegisterResponse.hpp"

void handOff(const LoginRegisterResponse& response);

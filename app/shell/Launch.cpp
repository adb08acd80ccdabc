#include "app/shell/Launch.hpp"

#include <cstdio>

int launchApp(int, char**)
{
    return 0;
}

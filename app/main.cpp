/*
 * Passes the arguments to launchApp() and returns its result as exit code.
 */
#include "app/launcher/Launch.hpp"

int main(int argc, char** argv)
{
    return launchApp(argc, argv);
}

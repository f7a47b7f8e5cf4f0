// Prints the file the program takes for its own executable (the one an autostart entry
// starts), for a test that starts this under another name from another folder.
#include "platform/StartAtSignIn.h"

#include <cstdio>

int main()
{
    std::puts (StartAtSignIn::getThisExecutable().getFullPathName().toRawUTF8());
    return 0;
}

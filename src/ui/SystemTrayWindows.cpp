#include "ui/SystemTray.h"

bool isSystemTrayAvailable()
{
    return true;
}

bool systemTrayShowsBalloons()
{
    return true;
}

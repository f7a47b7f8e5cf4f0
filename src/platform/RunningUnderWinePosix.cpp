/*
 * Outside Windows the answer is a constant, so callers need no platform checks.
 */
#include "platform/RunningUnderWine.h"

bool isRunningUnderWine()
{
    return false;
}

/*
 * Answers with a constant no, without checking anything at run time.
 */
#include "app/RunningUnderWine.h"

bool isRunningUnderWine()
{
    return false;
}

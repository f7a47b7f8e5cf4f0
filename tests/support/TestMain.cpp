// The tests run on a thread of their own while the main thread runs JUCE's message loop
// for the whole run: timers, change messages and asynchronous callbacks then behave as
// they do in the program. One initialiser for the whole process, since JUCE's timer
// thread cannot be restarted once a per-test initialiser has shut it down.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <thread>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    int result = 1;

    std::thread runner ([&result]
    {
        result = RUN_ALL_TESTS();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    runner.join();
    return result;
}

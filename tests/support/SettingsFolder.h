#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "support/MessageThread.h"

namespace testsupport
{
    /** A temporary folder for the settings file, removed with the object, and the options
        the program opens that file with (its format, saved at every change).
    */
    struct SettingsFolder
    {
        SettingsFolder()    { folder.getFile().createDirectory(); }
        ~SettingsFolder()   { folder.getFile().deleteRecursively(); }

        juce::File getFile() const          { return folder.getFile(); }
        juce::File settingsFile() const     { return folder.getFile().getChildFile ("Tessaline.settings"); }

        static juce::PropertiesFile::Options options()
        {
            juce::PropertiesFile::Options o;
            o.applicationName = "Tessaline";
            o.filenameSuffix = ".settings";
            o.folderName = "Kalvetrix";
            o.storageFormat = juce::PropertiesFile::storeAsXML;
            o.millisecondsBeforeSaving = 0;
            return o;
        }

        juce::TemporaryFile folder;
    };

    /** What the reader returns for the object, read on the message thread. */
    template <typename Result, typename Object>
    Result readOnMessageThread (Object& object, const std::function<Result (Object&)>& reader)
    {
        Result result {};
        runOnMessageThread ([&] { result = reader (object); });
        return result;
    }
}

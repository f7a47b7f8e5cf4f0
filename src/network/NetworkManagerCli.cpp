#include "network/NetworkManagerCli.h"

#include "platform/CommandRunner.h"

juce::String unescapeNmcliField (const juce::String& field)
{
    juce::String result;
    auto p = field.getCharPointer();

    while (! p.isEmpty())
    {
        auto c = p.getAndAdvance();

        // A backslash makes the next character literal: `a\:b` becomes `a:b`. One at the very end
        // has nothing to escape and is kept.
        if (c == '\\' && ! p.isEmpty())
            c = p.getAndAdvance();

        result << juce::String::charToString (c);
    }

    return result;
}

int listActiveWifiConnections (juce::Array<ActiveWifiConnection>& connections)
{
    connections.clear();

    const auto active = runCommand ({ "nmcli", "-t", "-f", "NAME,TYPE", "connection", "show", "--active" });

    if (active.exitCode != 0)
        return active.exitCode;

    int numRead = 0;

    for (const auto& line : juce::StringArray::fromLines (active.output))
    {
        if (numRead == maxWifiConnectionsRead)
            break;

        // The type never holds a colon; the name may, escaped.
        const auto colon = line.lastIndexOfChar (':');

        if (colon < 0 || line.substring (colon + 1) != "802-11-wireless")
            continue;

        ActiveWifiConnection connection;
        connection.name = unescapeNmcliField (line.substring (0, colon));

        // Unescaped values, one per line; the SSID comes last so it may hold anything.
        const auto details = runCommand ({ "nmcli", "-e", "no", "-g", "802-11-wireless.mode,802-11-wireless.ssid",
                                           "connection", "show", "id", connection.name });

        // Counted before the exit code is looked at, so a connection whose details cannot be read
        // still uses up one of the allowed runs.
        ++numRead;

        if (details.exitCode != 0)
            continue;

        connection.mode = details.output.upToFirstOccurrenceOf ("\n", false, false).trim();
        // Only line ends are trimmed, since spaces at either end can belong to an SSID.
        connection.ssid = details.output.fromFirstOccurrenceOf ("\n", false, false).trimCharactersAtEnd ("\r\n");
        connections.add (connection);
    }

    return 0;
}

juce::String readWifiPassword (const juce::String& connectionName)
{
    const auto result = runCommand ({ "nmcli", "-s", "-e", "no", "-g", "802-11-wireless-security.psk",
                                      "connection", "show", "id", connectionName });

    // A WPA passphrase is 8 to 63 printable characters; anything else is not shown.
    const auto password = result.output.trimCharactersAtEnd ("\r\n");

    auto printable = true;

    for (auto p = password.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        printable = printable && c >= 0x20 && c <= 0x7e;
    }

    if (result.exitCode != 0 || password.length() < 8 || password.length() > 63 || ! printable)
        return {};

    return password;
}

const ActiveWifiConnection* findWifiConnection (const juce::Array<ActiveWifiConnection>& connections, bool accessPoint)
{
    // An empty or unknown mode counts as not an access point. The result points into the caller's
    // array, so it is valid only while that stays unchanged.
    for (const auto& connection : connections)
        if ((connection.mode == "ap") == accessPoint)
            return &connection;

    return nullptr;
}

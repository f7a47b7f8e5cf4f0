// Stands in for Windows PowerShell in the Windows build's tests, as
// tests/network/fakes/PowerShell does on Linux. Records its arguments, one file each, in
// %FAKE_DIR%\call-N\ (and its process id in pid). Unless -NoProfile comes before the command it first prints
// %FAKE_PROFILE_OUT%, as a user's profile that prints something would. Then it answers
// by what the command text (the argument after -Command) asks for:
//   hotspot status script    -> %FAKE_STATUS_OUT%, exit %FAKE_STATUS_EXIT%
//   hotspot name script      -> %FAKE_SSID_OUT%,   exit %FAKE_SSID_EXIT%
//   hotspot on or off script -> %FAKE_TOGGLE_OUT%, exit %FAKE_TOGGLE_EXIT%
//   netsh listing            -> %FAKE_NETSH_OUT%,  exit %FAKE_NETSH_EXIT%
//   firewall report          -> %FAKE_FIREWALL_OUT%, exit %FAKE_FIREWALL_EXIT%
//   anything else            -> %FAKE_OUT% (and %FAKE_ERR% on stderr), exit %FAKE_EXIT%
// Every call first takes %FAKE_DELAY_SECONDS% ("infinity": it never ends), a hotspot
// start or stop %FAKE_TOGGLE_DELAY_SECONDS% if that is set. With
// %FAKE_NO_CONNECTION_PROFILE% set, a command that first checks for a connection profile
// finds none, as on a PC without any connection.
// Outputs are printf formats: \r, \n, \t, \\ and %% are turned into what they stand for.
// Like Windows PowerShell writing into a pipe, it writes its text in the console's OEM
// code page (437 or 850 in the West, 932 in Japan), not in UTF-8.
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    std::string toUtf8 (const std::wstring& text)
    {
        const auto size = WideCharToMultiByte (CP_UTF8, 0, text.c_str(), (int) text.size(), nullptr, 0, nullptr, nullptr);
        std::string result ((size_t) size, '\0');
        WideCharToMultiByte (CP_UTF8, 0, text.c_str(), (int) text.size(), result.data(), size, nullptr, nullptr);
        return result;
    }

    std::string toOemCodePage (const std::wstring& text)
    {
        const auto size = WideCharToMultiByte (CP_OEMCP, 0, text.c_str(), (int) text.size(), nullptr, 0, nullptr, nullptr);
        std::string result ((size_t) size, '\0');
        WideCharToMultiByte (CP_OEMCP, 0, text.c_str(), (int) text.size(), result.data(), size, nullptr, nullptr);
        return result;
    }

    std::wstring variable (const wchar_t* name)
    {
        const auto* value = _wgetenv (name);
        return value != nullptr ? value : L"";
    }

    std::wstring unescaped (const std::wstring& format)
    {
        std::wstring out;

        for (size_t i = 0; i < format.size(); ++i)
        {
            const auto c = format[i];
            const auto next = i + 1 < format.size() ? format[i + 1] : L'\0';

            if (c == L'\\' && (next == L'r' || next == L'n' || next == L't' || next == L'\\'))
            {
                out += next == L'r' ? L'\r' : next == L'n' ? L'\n' : next == L't' ? L'\t' : L'\\';
                ++i;
            }
            else if (c == L'%' && next == L'%')
            {
                out += L'%';
                ++i;
            }
            else
            {
                out += c;
            }
        }

        return out;
    }

    void write (FILE* stream, const wchar_t* name)
    {
        const auto text = toOemCodePage (unescaped (variable (name)));
        std::fwrite (text.data(), 1, text.size(), stream);
        std::fflush (stream);
    }

    int answer (const wchar_t* outName, const wchar_t* exitName)
    {
        write (stdout, outName);
        const auto code = variable (exitName);
        return code.empty() ? 0 : _wtoi (code.c_str());
    }

    bool contains (const std::wstring& text, const wchar_t* part)
    {
        return text.find (part) != std::wstring::npos;
    }
}

int main()
{
    // What is printed goes out byte for byte, line ends included.
    _setmode (_fileno (stdout), _O_BINARY);
    _setmode (_fileno (stderr), _O_BINARY);

    int argc = 0;
    auto** argv = CommandLineToArgvW (GetCommandLineW(), &argc);
    std::vector<std::wstring> arguments (argv + 1, argv + argc);
    LocalFree (argv);

    const auto* folderText = _wgetenv (L"FAKE_DIR");

    if (folderText == nullptr)
        return 99;

    const std::wstring folder (folderText);

    // The folder is claimed by making it: two runs started at once (the program asks for
    // the network and the firewall together) each get one of their own, where a look
    // first and a make after gave both the same and one run's record overwrote the other's.
    std::wstring callFolder;

    for (int n = 1;; ++n)
    {
        callFolder = folder + L"\\call-" + std::to_wstring (n);

        if (CreateDirectoryW (callFolder.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }

    if (auto* file = _wfopen ((callFolder + L"\\pid").c_str(), L"wb"))
    {
        std::fprintf (file, "%lu", (unsigned long) GetCurrentProcessId());
        std::fclose (file);
    }

    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (auto* file = _wfopen ((callFolder + L"\\arg-" + std::to_wstring (i + 1)).c_str(), L"wb"))
        {
            const auto bytes = toUtf8 (arguments[i]);
            std::fwrite (bytes.data(), 1, bytes.size(), file);
            std::fclose (file);
        }
    }

    bool profile = true;
    std::wstring command;

    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (arguments[i] == L"-NoProfile")
            profile = false;

        if (arguments[i] == L"-Command")
        {
            command = i + 1 < arguments.size() ? arguments[i + 1] : std::wstring();
            break;
        }
    }

    if (profile)
        write (stdout, L"FAKE_PROFILE_OUT");

    const auto toggles = contains (command, L"StartTetheringAsync") || contains (command, L"StopTetheringAsync");
    const auto toggleDelay = variable (L"FAKE_TOGGLE_DELAY_SECONDS");

    if (const auto delay = toggles && ! toggleDelay.empty() ? toggleDelay : variable (L"FAKE_DELAY_SECONDS"); ! delay.empty())
        Sleep (delay == L"infinity" ? INFINITE : (DWORD) (_wtof (delay.c_str()) * 1000.0));

    if (contains (command, L"GetInternetConnectionProfile()) { 'NoConnectionProfile'")
        && ! variable (L"FAKE_NO_CONNECTION_PROFILE").empty())
    {
        const char text[] = "NoConnectionProfile\r\n";
        std::fwrite (text, 1, sizeof (text) - 1, stdout);
        return 0;
    }

    if (contains (command, L"TetheringOperationalState"))
        return answer (L"FAKE_STATUS_OUT", L"FAKE_STATUS_EXIT");

    if (contains (command, L"GetCurrentAccessPointConfiguration"))
        return answer (L"FAKE_SSID_OUT", L"FAKE_SSID_EXIT");

    if (contains (command, L"StartTetheringAsync") || contains (command, L"StopTetheringAsync"))
        return answer (L"FAKE_TOGGLE_OUT", L"FAKE_TOGGLE_EXIT");

    if (command.rfind (L"netsh wlan show int", 0) == 0)
        return answer (L"FAKE_NETSH_OUT", L"FAKE_NETSH_EXIT");

    if (contains (command, L"Get-NetConnectionProfile"))
        return answer (L"FAKE_FIREWALL_OUT", L"FAKE_FIREWALL_EXIT");

    const auto code = answer (L"FAKE_OUT", L"FAKE_EXIT");
    write (stderr, L"FAKE_ERR");
    return code;
}

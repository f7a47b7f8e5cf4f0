// Stands in for Windows PowerShell in the Windows build's tests, as
// tests/network/fakes/PowerShell does on Linux. Records its arguments, one file each, in
// %FAKE_DIR%\call-N\, then answers by what the command text (argument 2) asks for:
//   hotspot status script    -> %FAKE_STATUS_OUT%, exit %FAKE_STATUS_EXIT%
//   hotspot name script      -> %FAKE_SSID_OUT%,   exit %FAKE_SSID_EXIT%
//   hotspot on or off script -> %FAKE_TOGGLE_OUT%, exit %FAKE_TOGGLE_EXIT%
//   netsh pipeline           -> %FAKE_NETSH_OUT%,  exit %FAKE_NETSH_EXIT%
//   anything else            -> %FAKE_OUT% (and %FAKE_ERR% on stderr), exit %FAKE_EXIT%
// Outputs are printf formats: \r, \n, \t, \\ and %% are turned into what they stand for.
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

    std::string variable (const char* name)
    {
        const auto* value = std::getenv (name);
        return value != nullptr ? value : "";
    }

    std::string unescaped (const std::string& format)
    {
        std::string out;

        for (size_t i = 0; i < format.size(); ++i)
        {
            const auto c = format[i];
            const auto next = i + 1 < format.size() ? format[i + 1] : '\0';

            if (c == '\\' && (next == 'r' || next == 'n' || next == 't' || next == '\\'))
            {
                out += next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                ++i;
            }
            else if (c == '%' && next == '%')
            {
                out += '%';
                ++i;
            }
            else
            {
                out += c;
            }
        }

        return out;
    }

    int answer (const char* outName, const char* exitName)
    {
        const auto text = unescaped (variable (outName));
        std::fwrite (text.data(), 1, text.size(), stdout);
        const auto code = variable (exitName);
        return code.empty() ? 0 : std::atoi (code.c_str());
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
    int n = 1;

    while (GetFileAttributesW ((folder + L"\\call-" + std::to_wstring (n)).c_str()) != INVALID_FILE_ATTRIBUTES)
        ++n;

    const auto callFolder = folder + L"\\call-" + std::to_wstring (n);
    CreateDirectoryW (callFolder.c_str(), nullptr);

    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (auto* file = _wfopen ((callFolder + L"\\arg-" + std::to_wstring (i + 1)).c_str(), L"wb"))
        {
            const auto bytes = toUtf8 (arguments[i]);
            std::fwrite (bytes.data(), 1, bytes.size(), file);
            std::fclose (file);
        }
    }

    const auto command = arguments.size() > 1 ? arguments[1] : std::wstring();

    if (contains (command, L"TetheringOperationalState"))
        return answer ("FAKE_STATUS_OUT", "FAKE_STATUS_EXIT");

    if (contains (command, L"GetCurrentAccessPointConfiguration"))
        return answer ("FAKE_SSID_OUT", "FAKE_SSID_EXIT");

    if (contains (command, L"StartTetheringAsync") || contains (command, L"StopTetheringAsync"))
        return answer ("FAKE_TOGGLE_OUT", "FAKE_TOGGLE_EXIT");

    if (command.rfind (L"netsh wlan show int", 0) == 0)
        return answer ("FAKE_NETSH_OUT", "FAKE_NETSH_EXIT");

    const auto error = unescaped (variable ("FAKE_ERR"));
    const auto code = answer ("FAKE_OUT", "FAKE_EXIT");
    std::fflush (stdout);
    std::fwrite (error.data(), 1, error.size(), stderr);
    return code;
}

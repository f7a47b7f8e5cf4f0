// Stands in for Windows' netsh.exe in the installer's round trip under Wine, whose own
// netsh has no firewall context. Appends its command line, one line a call in UTF-8, to
// netsh-calls.txt beside itself, and succeeds as netsh does when a rule was added or
// deleted. It also stands in for an earlier version of the program in the upgrade test.
#include <windows.h>

#include <cstdio>
#include <string>

int main()
{
    wchar_t self[MAX_PATH] {};
    GetModuleFileNameW (nullptr, self, MAX_PATH);
    std::wstring log (self);
    log = log.substr (0, log.find_last_of (L'\\') + 1) + L"netsh-calls.txt";

    const std::wstring commandLine (GetCommandLineW());
    const auto size = WideCharToMultiByte (CP_UTF8, 0, commandLine.c_str(), (int) commandLine.size(), nullptr, 0, nullptr, nullptr);
    std::string bytes ((size_t) size, '\0');
    WideCharToMultiByte (CP_UTF8, 0, commandLine.c_str(), (int) commandLine.size(), bytes.data(), size, nullptr, nullptr);

    if (auto* file = _wfopen (log.c_str(), L"ab"))
    {
        std::fwrite (bytes.data(), 1, bytes.size(), file);
        std::fputc ('\n', file);
        std::fclose (file);
    }

    std::puts ("Ok.");
    return 0;
}

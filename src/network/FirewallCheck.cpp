#include "network/FirewallCheck.h"

#include "platform/CommandRunner.h"


namespace
{
    // One line per connected network ("network", its category, whether the firewall is
    // on for that kind of network, its name) and per rule naming the program ("rule",
    // enabled, direction, action, profiles, protocol), then "end". Rules may name the
    // program through environment variables (%ProgramFiles%\...), so they are expanded.
    const char* const reportScript = R"script(
$ErrorActionPreference = 'Stop'
$program = [Text.Encoding]::Unicode.GetString([Convert]::FromBase64String('PROGRAM'))
foreach ($network in @(Get-NetConnectionProfile)) {
    $kind = if ([string]$network.NetworkCategory -eq 'DomainAuthenticated') { 'Domain' } else { [string]$network.NetworkCategory }
    $enabled = (Get-NetFirewallProfile -Name $kind).Enabled
    "network`t$($network.NetworkCategory)`t$enabled`t$($network.Name)"
}
foreach ($filter in @(Get-NetFirewallApplicationFilter | Where-Object { [Environment]::ExpandEnvironmentVariables($_.Program) -eq $program })) {
    $rule = $filter | Get-NetFirewallRule
    $protocol = ($rule | Get-NetFirewallPortFilter).Protocol
    "rule`t$($rule.Enabled)`t$($rule.Direction)`t$($rule.Action)`t$($rule.Profile)`t$protocol"
}
'end'
)script";

    struct Network
    {
        juce::String kind;   // "Public", "Private" or "Domain"
        // Decides whether rules matter at all: a network with its firewall off is passed over
        // before they are looked at.
        bool firewallOn = true;
        juce::String name;
    };

    struct Rule
    {
        bool enabled = false, inbound = false, allows = false, udp = false;
        juce::StringArray profiles;   // "Any", or some of "Domain", "Private", "Public"

        // Leaves out the allows flag on purpose of its caller: a block rule has to match here too,
        // so that it can veto an allow rule for the same kind of network.
        bool applies (const juce::String& kind) const
        {
            return enabled && inbound && udp && (profiles.contains ("Any", true) || profiles.contains (kind, true));
        }
    };
}

FirewallCheck::FirewallCheck (std::function<void (const Findings&)> onFindingsToUse)
    : onFindings (std::move (onFindingsToUse))
{
}

// Members are destroyed in reverse order of declaration, so worker goes first, while the onNotes
// its replies call still exists. Keep that order in the class.
FirewallCheck::~FirewallCheck() = default;

void FirewallCheck::start (const juce::File& program)
{
    // A check that failed found nothing.
    worker.request<Findings> ([program] { return check (program).value_or (Findings {}); },
                              [this] (const Findings& findings) { onFindings (findings); });
}

juce::String FirewallCheck::makeCommand (const juce::File& program)
{
    // UTF-16LE, as [Text.Encoding]::Unicode reads it back.
    const auto path = program.getFullPathName();
    juce::MemoryOutputStream bytes;

    for (auto p = path.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c < 0x10000)
        {
            bytes.writeShort ((short) c);
        }
        else
        {
            // Characters above 0xffff become a surrogate pair. For U+1F600 the offset is 0xf600:
            // its upper bits give 0xd83d and its low ten bits 0xde00.
            bytes.writeShort ((short) (0xd800 + ((c - 0x10000) >> 10)));
            bytes.writeShort ((short) (0xdc00 + ((c - 0x10000) & 0x3ff)));
        }
    }

    // The replacement is case-sensitive, so the script's $program variable is untouched. Trimming
    // drops the line break that opens the raw string.
    return juce::String (reportScript).trim().replace ("PROGRAM", juce::Base64::toBase64 (bytes.getData(), bytes.getDataSize()))
                                     .replace ("\n", "\r\n");
}

std::optional<FirewallCheck::Findings> FirewallCheck::readReport (const juce::String& output)
{
    juce::StringArray lines;
    lines.addLines (output);
    lines.removeEmptyStrings();

    // Blank lines are gone by now, so trailing line breaks cannot hide the "end". A report holding
    // nothing else is still complete and yields Findings with no problem set, unlike the nullopt
    // here.
    if (lines.isEmpty() || lines[lines.size() - 1].trim() != "end")
        return std::nullopt;

    std::vector<Network> networks;
    std::vector<Rule> rules;

    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");

        if (fields[0] == "network" && fields.size() >= 3)
        {
            const auto category = fields[1].trim();
            // Rules list this profile as "Domain", so the category is renamed to let the two be
            // compared. Any firewall state other than "False" counts as on.
            networks.push_back ({ category == "DomainAuthenticated" ? juce::String ("Domain") : category,
                                  ! fields[2].trim().equalsIgnoreCase ("False"),
                                  fields.size() > 3 ? fields[3].trim() : juce::String() });
        }
        else if (fields[0] == "rule" && fields.size() >= 6)
        {
            Rule rule;
            rule.enabled = fields[1].trim().equalsIgnoreCase ("True");
            rule.inbound = fields[2].trim().equalsIgnoreCase ("Inbound");
            rule.allows = fields[3].trim().equalsIgnoreCase ("Allow");
            rule.profiles = juce::StringArray::fromTokens (fields[4], ",", "");
            rule.profiles.trim();
            const auto protocol = fields[5].trim();
            // A rule for any protocol covers UDP as well, and 17 is UDP's IP protocol number.
            rule.udp = protocol.equalsIgnoreCase ("UDP") || protocol.equalsIgnoreCase ("Any") || protocol == "17";
            rules.push_back (rule);
        }
    }

    // The loop goes on after an allow rule because a later block rule still overrides it. With no
    // applicable rule the answer is false.
    const auto lets = [&rules] (const juce::String& kind)
    {
        bool allowed = false;

        for (const auto& rule : rules)
        {
            if (rule.applies (kind))
            {
                if (! rule.allows)
                    return false;   // a block rule wins over any allow rule

                allowed = true;
            }
        }

        return allowed;
    };

    // Ignores the profiles, unlike lets, to tell a program with no usable rule from one whose rule
    // covers other kinds of network.
    const auto anyAllowingRule = std::any_of (rules.begin(), rules.end(), [] (const Rule& r)
    {
        return r.enabled && r.inbound && r.udp && r.allows;
    });

    Findings findings;

    // Take one allow rule for Private. A Private network passes; a Public one named "Cafe" sets
    // publicNetwork and its name but not noAllowingRule. Without that rule, the Private network
    // sets noAllowingRule alone and the Public one sets both flags.
    for (const auto& network : networks)
    {
        if (! network.firewallOn || lets (network.kind))
            continue;

        if (network.kind == "Public")
        {
            // Tests the flag rather than the name, so the first blocked Public network is the one
            // reported even if its name is empty.
            if (! findings.publicNetwork)
                findings.publicNetworkName = network.name;

            findings.publicNetwork = true;
        }

        // On a Public network the rule the installer adds does not apply on purpose; a
        // rule is missing when none allows the program at all, or one blocks it here.
        if (network.kind != "Public" || ! anyAllowingRule)
            findings.noAllowingRule = true;
    }

    return findings;
}

std::optional<FirewallCheck::Findings> FirewallCheck::check (const juce::File& program)
{
    const auto result = runPowerShellCommand (makeCommand (program));

    // The script stops at its first error, so output that came with a nonzero exit code is not
    // parsed.
    if (result.exitCode != 0)
        return std::nullopt;

    return readReport (result.output);
}

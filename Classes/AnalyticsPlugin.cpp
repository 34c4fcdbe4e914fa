// The usage-analytics plug-in functions scripts import from "__Internal". The service is kept
// local (Platform/Services/AnalyticsLog): each call is one line in the analytics log. Texts
// handed back are allocated with malloc, as the scripting runtime frees them.

#include "Platform/Services/AnalyticsLog.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// A text in quotes, its own quotes and backslashes escaped with a backslash, so that where each
// text of a line ends stays clear whatever it holds.
std::string Text(const char* text)
{
    // A null pointer becomes the bare word null, while a text that reads null comes out in quotes
    // and an empty text as two quotes, so the three stay apart in the log.
    if (text == nullptr)
        return "null";
    std::string quoted = "\"";
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c == '"' || *c == '\\')
            quoted += '\\';
        quoted += *c;
    }
    return quoted + "\"";
}

// Puts one space between parts; an empty list gives an empty string.
std::string Join(std::initializer_list<std::string> parts)
{
    std::string joined;
    // The space is left out only while nothing has been joined yet. That works because no part
    // passed here is empty: Text gives at least two quotes or null, and std::to_string at least
    // one digit.
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : " ") + part;
    return joined;
}

// Each exported function passes its own name and its arguments in parameter order, so
// _EventWithDuration("a", 3) appends the name _EventWithDuration with the text "a" 3.
void Report(const char* name, std::initializer_list<std::string> parts)
{
    AnalyticsLog::Append(name, Join(parts));
}

// Each call makes a fresh copy that the caller owns, even of an empty text. Handing out c_str()
// itself would leave a pointer into a string that is gone once the call ends.
char* Returned(const std::string& text)
{
    return strdup(text.c_str());
}
} // namespace

// C linkage keeps the names unmangled so that they can be found by name, default visibility
// exports them even from a build that hides symbols, and used keeps the compiler from dropping
// functions that nothing here calls.
#define VORTA_PLUGIN extern "C" __attribute__((visibility("default"), used))

VORTA_PLUGIN void _SetAppVersion(const char* version) { Report("_SetAppVersion", {Text(version)}); }
VORTA_PLUGIN char* _GetAgentVersion() { return Returned("local"); }
// std::to_string has no overload for bool, so the flag is promoted to int and logged as 1 or 0.
VORTA_PLUGIN void _SetLogEnabled(bool enabled) { Report("_SetLogEnabled", {std::to_string(enabled)}); }
VORTA_PLUGIN void _SetCrashReportEnabled(bool enabled) { Report("_SetCrashReportEnabled", {std::to_string(enabled)}); }
VORTA_PLUGIN void _StartWithAppKey(const char* key) { Report("_StartWithAppKey", {Text(key)}); }
VORTA_PLUGIN void _StartWithAppKeyAndReportPolicyAndChannelId(const char* key, int policy, const char* channel)
{
    Report("_StartWithAppKeyAndReportPolicyAndChannelId", {Text(key), std::to_string(policy), Text(channel)});
}
// std::to_string writes a double with six decimals: 90 is logged as 90.000000, and anything below
// half a millionth rounds to 0.000000.
VORTA_PLUGIN void _SetLogSendInterval(double seconds) { Report("_SetLogSendInterval", {std::to_string(seconds)}); }
VORTA_PLUGIN void _Event(const char* id) { Report("_Event", {Text(id)}); }
VORTA_PLUGIN void _EventWithDuration(const char* id, int duration)
{
    Report("_EventWithDuration", {Text(id), std::to_string(duration)});
}
VORTA_PLUGIN void _EventWithLabelAndDuration(const char* id, const char* label, int duration)
{
    Report("_EventWithLabelAndDuration", {Text(id), Text(label), std::to_string(duration)});
}
VORTA_PLUGIN void _EventWithAttributesAndDuration(const char* id, const char* attributes, int duration)
{
    // The attributes are one text to this code, not parsed: {"a":1} is logged as "{\"a\":1}".
    Report("_EventWithAttributesAndDuration", {Text(id), Text(attributes), std::to_string(duration)});
}
VORTA_PLUGIN void _EventWithLabel(const char* id, const char* label) { Report("_EventWithLabel", {Text(id), Text(label)}); }
VORTA_PLUGIN void _EventWithAccumulation(const char* id, int count)
{
    Report("_EventWithAccumulation", {Text(id), std::to_string(count)});
}
VORTA_PLUGIN void _EventWithLabelAndAccumulation(const char* id, const char* label, int count)
{
    Report("_EventWithLabelAndAccumulation", {Text(id), Text(label), std::to_string(count)});
}
VORTA_PLUGIN void _EventWithAttributes(const char* id, const char* attributes)
{
    Report("_EventWithAttributes", {Text(id), Text(attributes)});
}
// No start time or open event is kept here: a begin and its end are two independent lines, and
// whoever reads the log has to pair them by id and label.
VORTA_PLUGIN void _BeginEventWithLabel(const char* id, const char* label)
{
    Report("_BeginEventWithLabel", {Text(id), Text(label)});
}
VORTA_PLUGIN void _EndEventWithLabel(const char* id, const char* label) { Report("_EndEventWithLabel", {Text(id), Text(label)}); }
VORTA_PLUGIN void _BeginEventWithPrimarykeyAndAttributes(const char* id, const char* key, const char* attributes)
{
    Report("_BeginEventWithPrimarykeyAndAttributes", {Text(id), Text(key), Text(attributes)});
}
VORTA_PLUGIN void _EndEventWithPrimarykey(const char* id, const char* key)
{
    Report("_EndEventWithPrimarykey", {Text(id), Text(key)});
}
// With no arguments the list is empty, so the line's text after the name is empty.
VORTA_PLUGIN void _CheckUpdate() { Report("_CheckUpdate", {}); }
// The local service knows of no update: the callback is never called.
VORTA_PLUGIN void _CheckUpdateWithDelegate(void* /*callback*/) { Report("_CheckUpdateWithDelegate", {}); }
VORTA_PLUGIN void _CheckUpdateAndCancelButtonTitleAndOtherButtonTitles(const char* title, const char* cancel, const char* other)
{
    Report("_CheckUpdateAndCancelButtonTitleAndOtherButtonTitles", {Text(title), Text(cancel), Text(other)});
}
VORTA_PLUGIN void _UpdateOnlineConfig() { Report("_UpdateOnlineConfig", {}); }
// No online configuration: every key reads as the empty text.
VORTA_PLUGIN char* _GetConfigParamsForKey(const char* /*key*/) { return Returned(""); }
VORTA_PLUGIN char* _GetConfigParams() { return Returned(""); }
// The duration is the caller's own figure; the begin and end page calls below measure nothing.
VORTA_PLUGIN void _LogPageViewWithSeconds(const char* page, int seconds)
{
    Report("_LogPageViewWithSeconds", {Text(page), std::to_string(seconds)});
}
VORTA_PLUGIN void _BeginLogPageView(const char* page) { Report("_BeginLogPageView", {Text(page)}); }
VORTA_PLUGIN void _EndLogPageView(const char* page) { Report("_EndLogPageView", {Text(page)}); }
// The analytics service's own device identifier; locally there is none to give.
VORTA_PLUGIN char* _GetDeviceID() { return Returned(""); }
VORTA_PLUGIN void _SetUserLevel(const char* level) { Report("_SetUserLevel", {Text(level)}); }
VORTA_PLUGIN void _SetUserInfo(const char* user, int sex, int age, const char* platform)
{
    Report("_SetUserInfo", {Text(user), std::to_string(sex), std::to_string(age), Text(platform)});
}
VORTA_PLUGIN void _StartLevel(const char* level) { Report("_StartLevel", {Text(level)}); }
VORTA_PLUGIN void _FinishLevel(const char* level) { Report("_FinishLevel", {Text(level)}); }
VORTA_PLUGIN void _FailLevel(const char* level) { Report("_FailLevel", {Text(level)}); }
VORTA_PLUGIN void _PayCashForCoin(double cash, int source, double coin)
{
    // Numbers stand unquoted and are told apart by position: 6, 2 and 60 give 6.000000 2
    // 60.000000.
    Report("_PayCashForCoin", {std::to_string(cash), std::to_string(source), std::to_string(coin)});
}
VORTA_PLUGIN void _PayCashForItem(double cash, int source, const char* item, int amount, double price)
{
    Report("_PayCashForItem",
           {std::to_string(cash), std::to_string(source), Text(item), std::to_string(amount), std::to_string(price)});
}
VORTA_PLUGIN void _Buy(const char* item, int amount, double price)
{
    Report("_Buy", {Text(item), std::to_string(amount), std::to_string(price)});
}
VORTA_PLUGIN void _Use(const char* item, int amount, double price)
{
    Report("_Use", {Text(item), std::to_string(amount), std::to_string(price)});
}
VORTA_PLUGIN void _BonusCoin(double coin, int source) { Report("_BonusCoin", {std::to_string(coin), std::to_string(source)}); }
VORTA_PLUGIN void _BonusItem(const char* item, int amount, double price, int source)
{
    // The source comes last here, while the two _PayCash calls put it second; a reader of the log
    // must go by the function's name to know the order.
    Report("_BonusItem", {Text(item), std::to_string(amount), std::to_string(price), std::to_string(source)});
}
VORTA_PLUGIN void _SetWrapperTypeAndVersion(const char* type, const char* version)
{
    Report("_SetWrapperTypeAndVersion", {Text(type), Text(version)});
}

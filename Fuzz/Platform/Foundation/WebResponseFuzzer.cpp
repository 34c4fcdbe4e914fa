// libFuzzer target over what a web request reads from outside: the response header lines a
// server sends (each input line fed to the header parser) and the credentials a script's URL
// carries (the whole input as a URL). The parser's text must stay "Name: value\n" lines; the
// credentials must come from the URL's authority only and fit their 255-byte texts.
#include "Platform/Foundation/HttpTransfers.h"
#include "Runtime/Loading/iPhoneWWW.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckHeaderText(const std::string& header)
{
    size_t start = 0;
    while (start < header.size())
    {
        const size_t end = header.find('\n', start);
        Check(end != std::string::npos);
        const std::string line = header.substr(start, end - start);
        const size_t separator = line.find(": ");
        Check(separator != std::string::npos && separator > 0);
        Check(line.find('\r') == std::string::npos);
        start = end + 1;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    Foundation::ResponseHeaderParser parser;
    size_t start = 0;
    while (start < size)
    {
        const void* found = std::memchr(text + start, '\n', size - start);
        const size_t end = found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - text) + 1 : size;
        parser.AddLine(text + start, end - start);
        Check(parser.status == 0 || (parser.status >= 100 && parser.status <= 999));
        Check(parser.contentLength >= -1);
        CheckHeaderText(parser.header);
        start = end;
    }

    const std::string url(text, size);
    const URLCredentials credentials = ParseURLCredentials(url);
    Check(credentials.user.size() <= 255 && credentials.passwd.size() <= 255);
    if (!credentials.present)
        Check(credentials.url == url);
    else
    {
        Check(credentials.url.size() < url.size());
        // Only "user:password@" inside the authority goes; what follows the at sign stays whole.
        const size_t scheme = url.find("://");
        const size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
        Check(credentials.url.compare(0, authority, url, 0, authority) == 0);
        const std::string rest = credentials.url.substr(authority);
        Check(url.size() >= rest.size() && url.compare(url.size() - rest.size(), rest.size(), rest) == 0);
        const std::string removed = url.substr(authority, url.size() - rest.size() - authority);
        Check(!removed.empty() && removed.back() == '@');
        Check(removed.find_first_of("/?#") == std::string::npos);
    }
    return 0;
}

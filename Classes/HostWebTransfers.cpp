/*
 * Runs the engine's web transfers on the platform's HTTP transfers. Start translates the request
 * and pairs the transfer with an adapter that forwards its events to the engine's listener;
 * Perform drives the transfers and afterwards drops the adapters of those that ended.
 */
#include "Classes/HostWebTransfers.h"

#include "Platform/Foundation/HttpTransfers.h"
#include "Runtime/Loading/WWW.h"

#include <map>
#include <memory>

namespace
{
// Holds the listener by reference, so the listener must outlive its transfer. The bool answers of
// Response and Data go back to the transfers unchanged.
class EventsOf final : public Foundation::HttpEvents
{
public:
    explicit EventsOf(IWebTransferListener& listener) : m_Listener(listener) {}

    bool Response(int status, const std::string& reason, const std::string& header, int64_t contentLength) override
    {
        return m_Listener.OnResponse(status, reason, header, contentLength);
    }
    bool Data(const uint8_t* bytes, size_t length) override { return m_Listener.OnData(bytes, length); }
    void UploadProgress(int64_t sent, int64_t total) override { m_Listener.OnUploadProgress(sent, total); }
    void End(const char* errorText) override { m_Listener.OnEnd(errorText); }

private:
    IWebTransferListener& m_Listener;
};

class HostWebTransfers final : public IWebTransfers
{
public:
    int Start(const WebTransferRequest& request, IWebTransferListener& listener) override
    {
        Foundation::HttpRequest http;
        http.url = request.url != nullptr ? request.url : "";
        http.post = request.hasBody;
        if (request.hasBody && request.body != nullptr)
            http.body.assign(request.body, request.body + request.bodyLength);
        http.headers = request.headers;
        // Credentials count as given when the user pointer is set, even if the name is empty.
        http.hasCredentials = request.user != nullptr;
        http.user = request.user != nullptr ? request.user : "";
        http.password = request.password != nullptr ? request.password : "";

        // Made on the heap because the transfers get a reference to it: its address stays the same
        // when the pointer moves into the map.
        auto events = std::make_unique<EventsOf>(listener);
        const int transfer = m_Transfers.Start(http, *events);
        // 0 means the transfer did not start; the adapter is then freed on return.
        if (transfer != 0)
            m_Events[transfer] = std::move(events);
        return transfer;
    }

    void Stop(int transfer) override
    {
        // Stopped first, so that the adapter is not freed under a running transfer.
        m_Transfers.Stop(transfer);
        m_Events.erase(transfer);
    }

    void Perform(int waitMilliseconds) override
    {
        m_Transfers.Perform(waitMilliseconds);
        // The events of transfers that ended are no longer reached.
        for (auto it = m_Events.begin(); it != m_Events.end();)
        {
            if (!m_Transfers.IsRunning(it->first))
                it = m_Events.erase(it);
            else
                ++it;
        }
    }

    Foundation::HttpTransfers& Http() { return m_Transfers; }

private:
    Foundation::HttpTransfers m_Transfers;
    std::map<int, std::unique_ptr<EventsOf>> m_Events;
};

std::unique_ptr<HostWebTransfers> s_Transfers;
} // namespace

void InstallHostWebTransfers()
{
    if (!s_Transfers)
        s_Transfers = std::make_unique<HostWebTransfers>();
    SetWebTransfers(s_Transfers.get());
}

void RemoveHostWebTransfers()
{
    // Withdrawn from the engine before being freed, and only if still the installed one.
    if (GetWebTransfers() == s_Transfers.get())
        SetWebTransfers(nullptr);
    s_Transfers.reset();
}

Foundation::HttpTransfers* GetHostHttpTransfers()
{
    // The pointer is borrowed and ends with RemoveHostWebTransfers.
    return s_Transfers ? &s_Transfers->Http() : nullptr;
}

/*
 * Lets managed tests ask what requests a local web server has received. Each query goes through
 * one shared server, which the first query needing it starts, and the calls about a single request
 * take a new copy of the request log before they pick an entry by index. Registration has to run
 * before a managed test makes any of these calls.
 */
#include "Runtime/Bindings/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LoopbackWebServer.h"
#include "Tests/Support/TemporaryFolder.h"

#include <memory>
#include <string>

// The loopback web server for the managed web-request tests: started on first use, kept for
// the run (each test reads only the requests it caused, from the count it noted).

namespace
{
using InternalCalls::Add;

// Members are destroyed in reverse order, so the server goes before the folder that holds its
// request log.
struct Server
{
    TemporaryFolder folder;
    std::unique_ptr<LoopbackWebServer> server;
};

Server& TheServer()
{
    static Server s_Server;
    if (!s_Server.server)
        s_Server.server = std::make_unique<LoopbackWebServer>(
            std::string(SourceFolder()) + "/Tests/Runtime/Loading/Reference/web_server.py",
            s_Server.folder.Path() + "/requests.jsonl");
    return s_Server;
}

int WebProbe_Port()
{
    return TheServer().server->Port();
}

int WebProbe_RequestCount()
{
    return static_cast<int>(TheServer().server->Requests().size());
}

// The result points into a static copy that the next call replaces, so it must be used before
// RequestAt runs again. With two requests logged, indexes 0 and 1 give an entry, while 2 or -1
// gives null.
const LoopbackWebServer::Request* RequestAt(int index)
{
    static std::vector<LoopbackWebServer::Request> s_Requests;
    s_Requests = TheServer().server->Requests();
    return index >= 0 && static_cast<size_t>(index) < s_Requests.size() ? &s_Requests[index] : nullptr;
}

MonoString* WebProbe_Method(int index)
{
    const auto* request = RequestAt(index);
    return NewScriptingStringFromStdString(request != nullptr ? request->method : "");
}

MonoString* WebProbe_Header(int index, MonoString* name)
{
    const auto* request = RequestAt(index);
    const std::string wanted = ScriptingStringToUTF8(name);
    // Null tells an absent header from one that was sent empty; the method and body calls answer
    // an empty string for a missing request.
    if (request == nullptr || !request->HasHeader(wanted))
        return nullptr;
    return NewScriptingStringFromStdString(request->Header(wanted));
}

MonoString* WebProbe_Body(int index)
{
    const auto* request = RequestAt(index);
    return NewScriptingStringFromStdString(request != nullptr ? request->body : "");
}
MonoString* WebProbe_ContentFolder()
{
    return NewScriptingString(::ContentFolder());
}
} // namespace

void RegisterWebProbeInternalCalls()
{
    Add("VortaEngineTests.WebProbe::Port", reinterpret_cast<const void*>(&WebProbe_Port));
    Add("VortaEngineTests.WebProbe::RequestCount", reinterpret_cast<const void*>(&WebProbe_RequestCount));
    Add("VortaEngineTests.WebProbe::Method", reinterpret_cast<const void*>(&WebProbe_Method));
    Add("VortaEngineTests.WebProbe::Header", reinterpret_cast<const void*>(&WebProbe_Header));
    Add("VortaEngineTests.WebProbe::Body", reinterpret_cast<const void*>(&WebProbe_Body));
    Add("VortaEngineTests.WebProbe::ContentFolder", reinterpret_cast<const void*>(&WebProbe_ContentFolder));
}

#pragma once

// A procedural texture kit for tests: it passes every call on to the real kit, records the
// calls by name (with the budget of each resources record), and makes chosen calls fail. A call
// can also be held: the calling thread stops inside it until the test lets it go, so a test can
// act while the worker is in the middle of a job. The images the engine hands the kit for image
// inputs are kept as the kit read them.
#include "Platform/SubstanceKit/SubstanceKit.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class RecordingSubstanceKit final : public ISubstanceKit
{
public:
    SubstanceKit& GetRealKit() { return m_Kit; }

    // The nth call (1-based) from now on of that name fails without reaching the real kit; 0
    // makes every call of the name fail.
    void FailCall(const std::string& name, int nth = 0)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Failures[name] = {nth, 0};
    }
    void ClearFailures()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Failures.clear();
    }
    // The nth call of that name from now on waits, before reaching the real kit, until Release.
    void HoldCall(const std::string& name, int nth)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Holds[name] = {nth, 0};
    }
    void WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Held; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Holds.clear();
        m_Released = true;
        m_Changed.notify_all();
    }

    // Lets the held call go on and keeps the holds, so that a HoldCall made while it waited
    // applies to the calls after it.
    void ReleaseHeld()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Released = true;
        m_Changed.notify_all();
    }
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Calls;
    }
    int Count(const std::string& name) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        int count = 0;
        for (const std::string& call : m_Calls)
            count += call == name ? 1 : 0;
        return count;
    }
    // Blocks until at least `count` calls of the name were made (and returned).
    void WaitForCount(const std::string& name, int count)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] {
            int seen = 0;
            for (const std::string& call : m_Calls)
                seen += call == name ? 1 : 0;
            return seen >= count;
        });
    }
    std::vector<uint64_t> Budgets() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Budgets;
    }
    std::vector<SubstanceResources> Resources() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Resources;
    }
    void ClearCalls()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Calls.clear();
        m_Budgets.clear();
        m_Resources.clear();
    }

    // One image the engine gave the kit for an image input, as its bytes in the requested format.
    struct HandedImage
    {
        uint32_t inputIndex = 0;
        int format = 0;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<HandedImage> HandedImages() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Images;
    }
    void ClearHandedImages()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Images.clear();
    }

    int CreateContext(SubstanceContext** c, void* u, uint32_t v, int r) override { return Pass("CreateContext", [&] { return m_Kit.CreateContext(c, u, v, r); }); }
    int SetCallback(SubstanceContext* c, int k, Callback f) override
    {
        if (k != kCallbackInputImage || f.inputImage == nullptr)
            return m_Kit.SetCallback(c, k, f);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_InputImage = f.inputImage;
            s_ImagesTo = this;
        }
        Callback own;
        own.inputImage = &RecordInputImage;
        return m_Kit.SetCallback(c, k, own);
    }
    int ReleaseContext(SubstanceContext* c) override { return Pass("ReleaseContext", [&] { return m_Kit.ReleaseContext(c); }); }
    int CreateHandle(SubstanceHandle** h, SubstanceContext* c, const void* d, size_t s, int r) override
    {
        return Pass("CreateHandle", [&] { return m_Kit.CreateHandle(h, c, d, s, r); });
    }
    int ReleaseHandle(SubstanceHandle* h) override { return Pass("ReleaseHandle", [&] { return m_Kit.ReleaseHandle(h); }); }
    int GetInputDesc(SubstanceHandle* h, uint32_t i, SubstanceInputDesc* d) override { return m_Kit.GetInputDesc(h, i, d); }
    int SetInput(SubstanceHandle* h, uint32_t f, uint32_t i, int t, const void* v, int r) override
    {
        return Pass(f == kInputHint ? "SetInputHint" : "SetInput", [&] { return m_Kit.SetInput(h, f, i, t, v, r); });
    }
    int PushOutputs(SubstanceHandle* h, uint32_t f, const uint32_t* ids, uint32_t n, size_t u) override
    {
        return Pass(f == kOutputsHint ? "PushOutputsHint" : "PushOutputs", [&] { return m_Kit.PushOutputs(h, f, ids, n, u); });
    }
    int SetResources(SubstanceHandle* h, int r, const SubstanceResources* res, int r2, int r3) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Budgets.push_back(res->memoryBudget);
            m_Resources.push_back(*res);
        }
        return Pass("SetResources", [&] { return m_Kit.SetResources(h, r, res, r2, r3); });
    }
    int Start(SubstanceHandle* h, int r) override { return Pass("Start", [&] { return m_Kit.Start(h, r); }); }
    int End(SubstanceHandle* h) override { return Pass("End", [&] { return m_Kit.End(h); }); }
    int GetOutputDesc(SubstanceHandle* h, uint32_t i, SubstanceOutputDesc* d) override
    {
        return Pass("GetOutputDesc", [&] { return m_Kit.GetOutputDesc(h, i, d); });
    }
    int GetOutput(SubstanceHandle* h, uint32_t f, uint32_t id, uint32_t n, SubstanceOutputData* d) override
    {
        return Pass("GetOutput", [&] { return m_Kit.GetOutput(h, f, id, n, d); });
    }
    int CreateLinkerContext(SubstanceLinkerContext** c, uint32_t v, int p) override
    {
        return Pass("CreateLinkerContext", [&] { return m_Kit.CreateLinkerContext(c, v, p); });
    }
    int SetLinkerCallback(SubstanceLinkerContext* c, int k, LinkerUidChangedFunction f) override
    {
        return Pass("SetLinkerCallback", [&] { return m_Kit.SetLinkerCallback(c, k, f); });
    }
    int CreateLinker(SubstanceLinker** l, SubstanceLinkerContext* c) override { return Pass("CreateLinker", [&] { return m_Kit.CreateLinker(l, c); }); }
    int PushAssemblyMemory(SubstanceLinker* l, const void* b, size_t s) override
    {
        return Pass("PushAssemblyMemory", [&] { return m_Kit.PushAssemblyMemory(l, b, s); });
    }
    int SetOutputFormat(SubstanceLinker* l, uint32_t* id, int f, int m, int mode, const SubstanceChannelMapping* map) override
    {
        return Pass("SetOutputFormat", [&] { return m_Kit.SetOutputFormat(l, id, f, m, mode, map); });
    }
    int SetConstantInput(SubstanceLinker* l, uint32_t id, const int32_t v[4]) override
    {
        return Pass("SetConstantInput", [&] { return m_Kit.SetConstantInput(l, id, v); });
    }
    int SelectOutputs(SubstanceLinker* l, int mode, uint32_t id) override { return Pass("SelectOutputs", [&] { return m_Kit.SelectOutputs(l, mode, id); }); }
    int Link(SubstanceLinker* l, const void** d, size_t* s) override { return Pass("Link", [&] { return m_Kit.Link(l, d, s); }); }
    int ReleaseLinker(SubstanceLinker* l) override { return Pass("ReleaseLinker", [&] { return m_Kit.ReleaseLinker(l); }); }
    int ReleaseLinkerContext(SubstanceLinkerContext* c) override
    {
        return Pass("ReleaseLinkerContext", [&] { return m_Kit.ReleaseLinkerContext(c); });
    }

private:
    // The engine's image callback, then a copy of what it gave (one recording kit at a time).
    static void RecordInputImage(void* user, SubstanceHandle* handle, uint32_t index, SubstanceTextureInputDesc* descriptor)
    {
        RecordingSubstanceKit* self = s_ImagesTo;
        InputImageFunction engine = nullptr;
        {
            std::lock_guard<std::mutex> lock(self->m_Mutex);
            engine = self->m_InputImage;
        }
        engine(user, handle, index, descriptor);
        const SubstanceOutputData& image = descriptor->image;
        size_t pixelBytes = 0;
        switch (image.format)
        {
        case 0: pixelBytes = 4; break;
        case 8: pixelBytes = 3; break;
        case 12: pixelBytes = 1; break;
        case 16: pixelBytes = 8; break;
        case 24: pixelBytes = 6; break;
        default: break;
        }
        HandedImage handed;
        handed.inputIndex = index;
        handed.format = image.format;
        handed.width = image.width;
        handed.height = image.height;
        if (image.pixels != nullptr)
        {
            const auto* bytes = static_cast<const uint8_t*>(image.pixels);
            handed.bytes.assign(bytes, bytes + size_t(image.width) * image.height * pixelBytes);
        }
        std::lock_guard<std::mutex> lock(self->m_Mutex);
        self->m_Images.push_back(std::move(handed));
    }

    struct Countdown
    {
        int nth = 0;
        int seen = 0;
    };

    template <class Call>
    int Pass(const char* name, Call call)
    {
        bool fail = false;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            auto failure = m_Failures.find(name);
            if (failure != m_Failures.end())
                fail = failure->second.nth == 0 || ++failure->second.seen == failure->second.nth;
            auto hold = m_Holds.find(name);
            if (hold != m_Holds.end() && ++hold->second.seen == hold->second.nth)
            {
                m_Held = true;
                m_Released = false;
                m_Changed.notify_all();
                m_Changed.wait(lock, [this] { return m_Released; });
                m_Held = false;
            }
        }
        const int result = fail ? 1 : call();
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Calls.push_back(name);
        m_Changed.notify_all();
        return result;
    }

    SubstanceKit m_Kit;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<std::string> m_Calls;
    std::vector<uint64_t> m_Budgets;
    std::vector<SubstanceResources> m_Resources;
    std::map<std::string, Countdown> m_Failures;
    std::map<std::string, Countdown> m_Holds;
    bool m_Held = false;
    bool m_Released = false;
    InputImageFunction m_InputImage = nullptr;
    std::vector<HandedImage> m_Images;
    static inline RecordingSubstanceKit* s_ImagesTo = nullptr;
};

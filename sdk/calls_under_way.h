#pragma once
// Counts calls under way through one object, so that whoever is about to let go of what they
// use can wait for them to end. A host may re-enter from inside such a call on the same thread
// (a restart request it answers by changing its handler or terminating): the wait leaves out
// the calling thread's own calls, which cannot end before it returns.
#include <atomic>
#include <thread>

namespace Mirelo {

class CallsUnderWay {
public:
    // One call, from construction to destruction. Never waits or allocates (any thread).
    class Scope {
    public:
        explicit Scope(CallsUnderWay& calls) : calls(calls), outer(innermost) {
            innermost = this;
            calls.count.fetch_add(1);
        }
        ~Scope() {
            calls.count.fetch_sub(1);
            innermost = outer;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class CallsUnderWay;
        CallsUnderWay& calls;
        Scope* outer;
    };

    // Returns once no thread but the caller's has a call under way.
    void waitForOtherThreads() const {
        const int own = callsOnThisThread();
        while (count.load() > own) std::this_thread::yield();
    }

    int callsOnThisThread() const {
        int n = 0;
        for (const Scope* s = innermost; s; s = s->outer)
            if (&s->calls == this) ++n;
        return n;
    }

private:
    std::atomic<int> count{0};
    // The calls this thread is inside, innermost first. Static TLS: the audio thread's first
    // call must not allocate a block for a module the host loaded later.
    inline static thread_local Scope* innermost __attribute__((tls_model("initial-exec"))) =
        nullptr;
};

} // namespace Mirelo

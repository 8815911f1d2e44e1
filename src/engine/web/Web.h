#pragma once
// The world's web workers: one thread running every transfer, started on the first request and
// joined when the world goes. Finished requests are published at the start of each frame.
#include <memory>
#include <mutex>
#include <vector>

#include "engine/World.h"
#include "engine/web/WebRequest.h"

namespace vx {

struct WebWorker;

class Web : public WorldSystem {
public:
    Web();
    ~Web() override;
    int Order() const override { return -100; }
    void BeginFrame(World& world) override;  // requests finished since the last frame become done

    void Send(const std::shared_ptr<WebRequest>& request);
    // Interrupts the worker's wait so that it sees an abort at once.
    static void Wake(WebWorker& worker);
    // Sent and not yet visible as done.
    size_t Pending() const { return pending_; }

private:
    friend struct WebWorker;
    void Finished(std::shared_ptr<WebRequest> request);  // any thread

    std::shared_ptr<WebWorker> worker_;  // requests keep a weak reference to wake it
    std::mutex finishedMutex_;
    std::vector<std::shared_ptr<WebRequest>> finished_;
    size_t pending_ = 0;
    uint64_t nextId_ = 1;
};

}  // namespace vx

#pragma once
// A controller as the host sets it up: created by its create function, initialised with a
// host context that can allocate messages, connected to a recording peer, with a handler.
#include "tests/unit/ui/host_fakes.h"
#include "ui/mirelo_controller.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

namespace TestHost {

struct HostedController {
    HostedController() {
        FUnknown* unknown = MireloController::createInstance(nullptr);
        unknown->queryInterface(IEditController::iid, reinterpret_cast<void**>(&edit));
        unknown->release();
        controller = static_cast<MireloController*>(edit);
        EXPECT_EQ(controller->initialize(&host), kResultOk);
        controller->connect(&peer);
        controller->setComponentHandler(&handler);
    }
    ~HostedController() {
        controller->disconnect(&peer);
        controller->terminate();
        edit->release();
    }

    HostApplication host;
    RecordingPeer peer;
    RecordingHandler handler;
    IEditController* edit = nullptr;
    MireloController* controller = nullptr;
};

} // namespace TestHost

#pragma once
// A fixture that leaves the process-wide request queues as it found them, and a request
// that carries its own body.

#include "core/NetLink.h"
#include "core/Request.h"
#include "core/RequestQueue.h"

#include "support/TempHome.h"

#include "adt/adt_exception.h"

#include <gtest/gtest.h>

#include <string>

class BodyRequest : public Request {
public:
    explicit BodyRequest(int code, const std::string& body = std::string()) : Request(code, 7.5)
    {
        params.Assign(body.data(), body.size());
        header.body = params.Data();
        header.bodySize = static_cast<uint32_t>(params.Size());
    }
};

class RequestQueuesTest : public ::testing::Test {
protected:
    void SetUp() override { is_connection_possible = true; }
    void TearDown() override
    {
        for (RequestQueue* q : {&requests_to_send, &requests_to_recive, &processed_requests, &heavy_requests})
            while (Request* r = q->getTop())
                q->remove(r);
        chunks_to_send.clear();
        canceled_requests.clear();
        core::netlink::waitStep = nullptr;
        core::netlink::flush = nullptr;
        is_connection_possible = true;
    }

    // Queued, taken by the sending step and sent: waiting for its result.
    static void sendOut(Request& r, uint32_t id)
    {
        r.asyncSend();
        r.changeState(Request::SENDING);
        r.header.id = id;
        r.changeState(Request::SENT);
    }

    velt::test::TempHome home;
};

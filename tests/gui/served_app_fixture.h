// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include "gui/app_fixture.h"
#include "support/fake_quotes_server.h"

namespace velmora::test {

// An application whose workers ask this test's fake server for every source
// (the spot and ECB ones answer 404 until a test gives them modes); after
// the test they meet the closed port again.
class ServedAppFixture : public AppFixture {
protected:
    void SetUp() override
    {
        qputenv("VELMORA_QUOTES_URL", server.url().c_str());
        qputenv("VELMORA_SPOT_URL", server.url().c_str());
        qputenv("VELMORA_ECB_URL", (server.url() + "/ecb").c_str());
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        for (const char* variable : {"VELMORA_QUOTES_URL", "VELMORA_SPOT_URL", "VELMORA_ECB_URL"})
            qputenv(variable, "http://127.0.0.1:9");
    }

    FakeQuotesServer server;
};

}  // namespace velmora::test

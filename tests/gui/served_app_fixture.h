// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include "gui/app_fixture.h"
#include "support/fake_quotes_server.h"

namespace velmora::test {

// An application whose workers ask this test's fake server for every source
// (the spot one agrees with the quotes, the ECB one answers 404, until a test
// gives them modes); after
// the test they meet the closed port again.
class ServedAppFixture : public AppFixture {
protected:
    void SetUp() override
    {
        qputenv("VELMORA_QUOTES_URL", server.url().c_str());
        qputenv("VELMORA_SPOT_URL", server.url().c_str());
        qputenv("VELMORA_ECB_URL", (server.url() + "/ecb").c_str());
        // A new folder's first quotes wait for a second opinion: the spot
        // stand-in agrees unless a test says otherwise.
        server.mirror_spot(true);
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

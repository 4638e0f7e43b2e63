// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include "gui/app_fixture.h"
#include "support/fake_quotes_server.h"

namespace velmora::test {

// An application whose workers ask this test's fake quotes service; after the
// test they meet the closed port again.
class ServedAppFixture : public AppFixture {
protected:
    void SetUp() override { qputenv("VELMORA_QUOTES_URL", server.url().c_str()); }
    void TearDown() override
    {
        AppFixture::TearDown();
        qputenv("VELMORA_QUOTES_URL", "http://127.0.0.1:9");
    }

    FakeQuotesServer server;
};

}  // namespace velmora::test

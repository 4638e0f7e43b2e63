// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <utility>

struct XML_ParserStruct;

namespace velmora {

// Why a walk refused its XML, in the words of what it reads.
struct XmlRefusals {
    int most_depth;        // elements nested deeper than this are refused
    std::string deeper;    // said then
    std::string doctype;   // said of a document type declaration
    std::string entity;    // said of an entity declaration
};

// Reads XML from outside (a bank's answer, a workbook's parts) with expat,
// refusing what none of them needs: a document type or an entity (so no
// entity is expanded and none outside is ever read) and nesting beyond a
// bound. The element handlers see names without their namespace prefix.
class XmlWalk {
public:
    explicit XmlWalk(XmlRefusals refusals) : refusals_(std::move(refusals)) {}
    virtual ~XmlWalk() = default;
    XmlWalk(const XmlWalk&) = delete;
    XmlWalk& operator=(const XmlWalk&) = delete;

    // Empty when the whole text was read; else why not. `what` names the
    // text in a message that it is not well-formed ("the reference rates").
    std::string read(std::string_view xml, const std::string& what);

protected:
    virtual void start(std::string_view name, const char** attributes) = 0;
    virtual void end(std::string_view) {}
    virtual void text(std::string_view) {}
    // Stops the walk; the first reason given is the one read returns.
    void refuse(std::string why);

private:
    static void on_start(void* self, const char* name, const char** attributes);
    static void on_end(void* self, const char* name);
    static void on_text(void* self, const char* text, int length);
    static void on_doctype(void* self, const char*, const char*, const char*, int);
    static void on_entity(void* self, const char*, int, const char*, int, const char*, const char*, const char*,
                          const char*);

    XmlRefusals refusals_;
    XML_ParserStruct* parser_ = nullptr;
    int depth_ = 0;
    std::string error_;
};

// A name without its namespace prefix ("x:sheet" is "sheet").
std::string_view xml_local_name(const char* name);
// The value of the attribute of that local name; none when it has none.
const char* xml_attribute(const char** attributes, std::string_view wanted);

}  // namespace velmora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/xml_walk.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace velmora {

// Feeds XML text to expat and passes element starts, ends and text on to a subclass's handlers.
// XmlWalk::read creates the parser and registers the static callbacks with the walk as user data,
// and those callbacks cast that pointer back. They share parser_, depth_ and error_ with read, so
// refuse may be called only while read is running. A refusal stops the parser, which ends the loop
// in read.
std::string_view xml_local_name(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

const char* xml_attribute(const char** attributes, std::string_view wanted)
{
    // Expat hands over names and values in turn, ended by a null, hence the step of two.
    for (size_t i = 0; attributes[i]; i += 2)
        if (xml_local_name(attributes[i]) == wanted)
            return attributes[i + 1];
    return nullptr;
}

std::string XmlWalk::read(std::string_view xml, const std::string& what)
{
    parser_ = XML_ParserCreate(nullptr);
    if (!parser_)
        return "the XML reader could not start";
    depth_ = 0;
    error_.clear();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, on_start, on_end);
    XML_SetCharacterDataHandler(parser_, on_text);
    XML_SetStartDoctypeDeclHandler(parser_, on_doctype);
    XML_SetEntityDeclHandler(parser_, on_entity);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    // Fed in pieces: a workbook's part may be larger than an int can count.
    constexpr size_t kPiece = 16u * 1024 * 1024;
    // An empty text still makes one final call with no bytes, which expat reports as an error. A
    // text of 40 MiB goes in as 16, 16 and 8.
    for (size_t at = 0; error_.empty(); at += kPiece) {
        const size_t from = std::min(at, xml.size());
        const size_t n = std::min(kPiece, xml.size() - from);
        const bool last = from + n >= xml.size();
        if (XML_Parse(parser_, xml.data() + from, static_cast<int>(n), last) != XML_STATUS_OK) {
            // A refusal also makes XML_Parse fail; its reason is already set and must outlive
            // expat's message about the abort.
            if (error_.empty())
                error_ = what + " is not well-formed XML: " + XML_ErrorString(XML_GetErrorCode(parser_)) +
                         " at line " + std::to_string(XML_GetCurrentLineNumber(parser_));
            break;
        }
        if (last)
            break;
    }
    XML_ParserFree(parser_);
    parser_ = nullptr;
    return error_;
}

void XmlWalk::refuse(std::string why)
{
    if (error_.empty())
        error_ = std::move(why);
    XML_StopParser(parser_, XML_FALSE);
}

void XmlWalk::on_start(void* self, const char* name, const char** attributes)
{
    auto* walk = static_cast<XmlWalk*>(self);
    // The root counts as 1, so a bound of 2 refuses the third level before start sees it.
    if (++walk->depth_ > walk->refusals_.most_depth)
        return walk->refuse(walk->refusals_.deeper);
    walk->start(xml_local_name(name), attributes);
}

void XmlWalk::on_end(void* self, const char* name)
{
    auto* walk = static_cast<XmlWalk*>(self);
    --walk->depth_;
    walk->end(xml_local_name(name));
}

void XmlWalk::on_text(void* self, const char* text, int length)
{
    static_cast<XmlWalk*>(self)->text({text, static_cast<size_t>(length)});
}

void XmlWalk::on_doctype(void* self, const char*, const char*, const char*, int)
{
    auto* walk = static_cast<XmlWalk*>(self);
    walk->refuse(walk->refusals_.doctype);
}

void XmlWalk::on_entity(void* self, const char*, int, const char*, int, const char*, const char*, const char*,
                        const char*)
{
    auto* walk = static_cast<XmlWalk*>(self);
    walk->refuse(walk->refusals_.entity);
}

}  // namespace velmora

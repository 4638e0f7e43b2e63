// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/dialog_context.h"

namespace velmora {

// The dialogs' actions, each wired to the room that does it.
class WiredActions final : public AppActions {
public:
    // Hands each action a dialog asks for to a function supplied from outside, so dialogs depend
    // only on the AppActions interface and not on the rooms. The caller fills a Wiring, the
    // constructor moves it in, and each override passes its arguments on and returns the answer
    // unchanged. Every member must be set: calling an empty std::function throws
    // std::bad_function_call, and nothing here checks for it.
    struct Wiring {
        std::function<void(const QString&)> open_invoice_file;
        std::function<void(const QString&)> open_image_file;
        std::function<void()> open_invoices_folder;
        std::function<bool(QWidget*)> refuse_attachment_deletion;
        std::function<void()> refresh_database_display;
        std::function<void()> show_add_dialog;
        std::function<void(const QString&)> set_status;
        std::function<std::optional<std::string>(const RestorePlan&)> restore_collection;
        std::function<std::optional<std::int64_t>()> last_location;
        std::function<void(std::optional<std::int64_t>)> keep_last_location;
    };
    // Takes the wiring by value and moves it, so a caller can give up its copy without copying ten
    // functions.
    explicit WiredActions(Wiring wiring) : w_(std::move(wiring)) {}

    void open_invoice_file(const QString& path) override { w_.open_invoice_file(path); }
    void open_image_file(const QString& path) override { w_.open_image_file(path); }
    void open_invoices_folder() override { w_.open_invoices_folder(); }
    bool refuse_attachment_deletion(QWidget* parent) override { return w_.refuse_attachment_deletion(parent); }
    void refresh_database_display() override { w_.refresh_database_display(); }
    void show_add_dialog() override { w_.show_add_dialog(); }
    void set_status(const QString& text) override { w_.set_status(text); }
    std::optional<std::string> restore_collection(const RestorePlan& plan) override
    {
        return w_.restore_collection(plan);
    }

    std::optional<std::int64_t> last_location() override { return w_.last_location(); }
    // Takes an optional, so the empty answer last_location() may give can also be passed back.
    void keep_last_location(std::optional<std::int64_t> id) override { w_.keep_last_location(id); }

private:
    // Owns the functions but not what they capture; objects captured by pointer or reference must
    // outlive this one.
    Wiring w_;
};

}  // namespace velmora

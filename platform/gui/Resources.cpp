/*
 * Keeps one program-wide pointer to the resource tables and answers lookups by id with a linear
 * walk, where the first match wins. Installing stores the pointer and copies nothing, so the
 * tables must outlive their use here. With no tables installed, each lookup falls back to null or
 * an empty value.
 */
#include "platform/gui/Resources.h"

#include <QIcon>

namespace gui {

namespace {

// Hands out the pointer itself by reference, so that InstallResources can assign through the call.
const ResourceTable*& Installed() {
    static const ResourceTable* table = nullptr;
    return table;
}

}  // namespace

const ResourceTable* InstallResources(const ResourceTable* table) {
    const ResourceTable* previous = Installed();
    Installed() = table;
    return previous;
}

const DialogTemplate* FindDialog(int id) {
    for (const DialogTemplate* dialog : AllDialogs()) {
        if (dialog->id == id)
            return dialog;
    }
    return nullptr;
}

std::vector<const DialogTemplate*> AllDialogs() {
    return Installed() ? Installed()->dialogs : std::vector<const DialogTemplate*>{};
}

const MenuTemplate* FindMenu(int id) {
    if (Installed()) {
        for (const MenuTemplate* menu : Installed()->menus) {
            if (menu->id == id)
                return menu;
        }
    }
    return nullptr;
}

std::string LoadString(int id) {
    if (Installed()) {
        for (const StringResource& entry : Installed()->strings) {
            if (entry.id == id)
                return entry.text;
        }
    }
    return "";
}

QIcon LoadIcon(int id) {
    return Installed() && Installed()->loadIcon ? Installed()->loadIcon(id) : QIcon();
}

QIcon ApplicationIcon() {
    return Installed() ? LoadIcon(Installed()->applicationIcon) : QIcon();
}

const VersionInfo& Version() {
    // Static because a reference to it is returned.
    static const VersionInfo none{"", "", "", "", "", ""};
    return Installed() ? Installed()->version : none;
}

}  // namespace gui

/*
 * Answers from GSettings whether a manual HTTP proxy is set. manualHttpProxy() serves a kept
 * answer until the recheck interval has passed, then reads the settings through objects that
 * lookUp() opens once and the destructor releases.
 */
#include "platform/linux/ProxySettings.h"

#include <gio/gio.h>

#include <cstring>

namespace minzaro {

namespace {

// g_settings_new aborts the program on a missing schema or key, so both are looked
// up first.
GSettings* settingsFor(const char* schemaId, const char* key, GSettingsBackend* backend) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return nullptr;
    // TRUE extends the search to the parent sources, where system-wide schemas may lie.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (schema == nullptr) return nullptr;
    GSettings* settings = nullptr;
    if (g_settings_schema_has_key(schema, key)) {
        GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(schema, key);
        // g_settings_get_string needs a key of string type, so a key of another type is treated
        // like a missing one.
        if (g_variant_type_equal(g_settings_schema_key_get_value_type(schemaKey),
                                 G_VARIANT_TYPE_STRING))
            settings = g_settings_new_full(schema, backend, nullptr);
        g_settings_schema_key_unref(schemaKey);
    }
    g_settings_schema_unref(schema);
    return settings;
}

bool stringIs(GSettings* settings, const char* key, const char* expected) {
    // The returned string belongs to the caller and is freed after the comparison.
    gchar* value = g_settings_get_string(settings, key);
    const bool same = std::strcmp(value, expected) == 0;
    g_free(value);
    return same;
}

bool stringIsEmpty(GSettings* settings, const char* key) {
    return stringIs(settings, key, "");
}

}  // namespace

ProxySettings::ProxySettings(GSettingsBackend* backend, std::chrono::milliseconds recheckAfter)
    : backend_(backend), recheckAfter_(recheckAfter) {
    // Holds a reference of its own, so the backend outlives the caller's.
    if (backend_ != nullptr) g_object_ref(backend_);
}

ProxySettings::~ProxySettings() {
    if (http_ != nullptr) g_object_unref(http_);
    if (proxy_ != nullptr) g_object_unref(proxy_);
    if (backend_ != nullptr) g_object_unref(backend_);
}

void ProxySettings::lookUp() {
    // Set even when nothing is found: a missing schema is not searched for again during this
    // object's life.
    lookedUp_ = true;
    proxy_ = settingsFor("org.gnome.system.proxy", "mode", backend_);
    http_ = settingsFor("org.gnome.system.proxy.http", "host", backend_);
}

bool ProxySettings::manualHttpProxy() {
    const auto now = std::chrono::steady_clock::now();
    // The first call looks whatever the clock says.
    if (!lookedUp_ || now - lastLook_ >= recheckAfter_) {
        lastLook_ = now;
        inUse_ = readSettings();
    }
    return inUse_;
}

bool ProxySettings::readSettings() {
    if (!lookedUp_) lookUp();
    if (proxy_ == nullptr || http_ == nullptr) return false;
    // Mode "manual" with an empty host means no HTTP proxy.
    return stringIs(proxy_, "mode", "manual") && !stringIsEmpty(http_, "host");
}

}  // namespace minzaro

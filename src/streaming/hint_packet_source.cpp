// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming/hint_packet_source.h"

namespace {

// Defines a GStreamer bin that wraps an appsrc and looks like a payloader from outside, with a
// "src" pad and a "pt" property. RegisterHintPacketSource makes it known by name, so it must run
// after GStreamer's initialisation and before a launch line names the element. ClassInit then sets
// up the property once, and InstanceInit builds the inside of each bin. The two functions at the
// end let the feeding code reach the inner source and set the number.
struct HintPacketSource {
    // GObject treats an instance pointer as a pointer to its parent, so this must stay the first
    // member.
    GstBin parent;
    GstElement* source;  // owned by the bin
    guint payloadType;
};

struct HintPacketSourceClass {
    GstBinClass parent;
};

// GObject reserves property id 0, so ids start at 1.
enum { kPropertyPayloadType = 1 };

GType HintPacketSourceType();

HintPacketSource* Cast(gpointer object) {
    return G_TYPE_CHECK_INSTANCE_CAST(object, HintPacketSourceType(), HintPacketSource);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
    if (id == kPropertyPayloadType)
        g_value_set_uint(value, Cast(object)->payloadType);
    else
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
    if (id == kPropertyPayloadType)
        Cast(object)->payloadType = g_value_get_uint(value);
    else
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
}

void ClassInit(gpointer klass, gpointer) {
    GObjectClass* object = G_OBJECT_CLASS(klass);
    object->get_property = GetProperty;
    object->set_property = SetProperty;
    // GObject checks the range before SetProperty runs: 200 is refused with a warning and the old
    // value stays.
    g_object_class_install_property(
        object, kPropertyPayloadType,
        g_param_spec_uint("pt", "Payload type", "The RTP payload type of the packets", 0, 127, 96,
                          GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    static GstStaticPadTemplate src = GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS,
                                                              GST_STATIC_CAPS("application/x-rtp"));
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &src);
    gst_element_class_set_static_metadata(element, "Hint track packets", "Source/Network/RTP",
                                          "RTP packets of a movie's hint track, as they stand",
                                          "Kazmo Clip Converter");
}

void InstanceInit(GTypeInstance* instance, gpointer) {
    HintPacketSource* self = Cast(instance);
    // Repeats the property's default, which GObject does not apply by itself without a construct
    // flag.
    self->payloadType = 96;
    self->source = gst_element_factory_make("appsrc", "packets");
    gst_bin_add(GST_BIN(self), self->source);
    GstPad* pad = gst_element_get_static_pad(self->source, "src");
    // The ghost pad forwards to the appsrc's pad, so linking to the bin reaches the inner source.
    // The element takes ownership of it; only the looked-up pad's reference is released here.
    gst_element_add_pad(GST_ELEMENT(self), gst_ghost_pad_new("src", pad));
    gst_object_unref(pad);
}

GType HintPacketSourceType() {
    static GType type = 0;
    // Type names must be unique, so one thread registers while others wait for g_once_init_leave
    // to publish the type.
    if (g_once_init_enter(&type)) {
        const GType registered = g_type_register_static_simple(
            GST_TYPE_BIN, "KazmoHintPacketSource", sizeof(HintPacketSourceClass), ClassInit,
            sizeof(HintPacketSource), InstanceInit, GTypeFlags(0));
        g_once_init_leave(&type, registered);
    }
    return type;
}

}  // namespace

void RegisterHintPacketSource() {
    // No plugin owns the element, and rank none keeps autoplugging from choosing it; lookup by
    // name still works.
    static const gboolean registered = gst_element_register(nullptr, kHintPacketSourceElement,
                                                            GST_RANK_NONE, HintPacketSourceType());
    (void)registered;
}

// The pointer is borrowed and lasts as long as the element. The type is tested first because a
// failed Cast only warns.
GstAppSrc* ApplicationSourceOf(GstElement* element) {
    if (!element || !G_TYPE_CHECK_INSTANCE_TYPE(element, HintPacketSourceType())) return nullptr;
    return GST_APP_SRC(Cast(element)->source);
}

void SetHintPacketSourcePayloadType(GstElement* element, guint payloadType) {
    g_object_set(element, "pt", payloadType, nullptr);
}

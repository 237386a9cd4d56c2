/*
 * Parses a form layout from XML with pugixml: the <form> element's width and height, then one
 * ComponentLayout per child element, in document order. Each component takes the common
 * attributes, then those of its class. A missing attribute takes its default, and any malformed
 * one throws platform::Exception prefixed "Form layout: ".
 */
#include "ui/form_layout.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/exception.h"
#include "platform/text.h"

namespace ui {
namespace {

// Never returns, so callers need no value after calling it.
[[noreturn]] void Fail(const std::string& what) {
  throw platform::Exception(u"Form layout: " + platform::Utf16FromUtf8(what));
}

template <typename Number>
Number NumberAttribute(const pugi::xml_node& node, const char* name, Number fallback) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  const std::string_view text = attribute.value();
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one number: "12px" stops at 'p' and fails, an empty value fails with
  // invalid_argument, and a value too big for Number fails with result_out_of_range.
  if (error != std::errc() || end != text.data() + text.size()) {
    Fail(std::string(name) + "=\"" + std::string(text) + "\" is not a number");
  }
  return value;
}

std::u16string TextAttribute(const pugi::xml_node& node, const char* name) {
  // A missing attribute reads as the empty string.
  return platform::Utf16FromUtf8(node.attribute(name).value());
}

bool BoolAttribute(const pugi::xml_node& node, const char* name, bool fallback) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  const std::string_view text = attribute.value();
  // Only "true" or "false" is accepted; any other spelling, such as "1", throws.
  if (text != "true" && text != "false") Fail(std::string(name) + " must be true or false");
  return text == "true";
}

skin::Rgb ColourAttribute(const pugi::xml_node& node) {
  const std::string text = node.attribute("colour").value();
  unsigned red = 0, green = 0, blue = 0;
  char extra = 0;
  // A fourth conversion succeeds only when something follows the blue value, so "12,34,56" gives 3
  // and passes while "12,34,56x" gives 4 and fails; an empty or missing colour fails too.
  if (std::sscanf(text.c_str(), "%u,%u,%u%c", &red, &green, &blue, &extra) != 3 || red > 255 ||
      green > 255 || blue > 255) {
    Fail("colour=\"" + text + "\" is not red,green,blue");
  }
  return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
          static_cast<std::uint8_t>(blue)};
}

ComponentClass ClassOf(std::string_view element) {
  if (element == "image") return ComponentClass::kImage;
  if (element == "label") return ComponentClass::kLabel;
  if (element == "bar") return ComponentClass::kBar;
  if (element == "button") return ComponentClass::kButton;
  if (element == "panel") return ComponentClass::kPanel;
  // Element names are matched exactly, so <Image> is unknown.
  Fail("unknown component class <" + std::string(element) + ">");
}

void ReadLabel(const pugi::xml_node& node, ComponentLayout& component) {
  component.caption = TextAttribute(node, "caption");
  component.font.face = TextAttribute(node, "face");
  component.font.height = NumberAttribute(node, "font-height", 0);
  component.font.colour = ColourAttribute(node);
  component.font.clearType = BoolAttribute(node, "cleartype", false);
  // Any value other than "right", a missing one included, means left.
  component.align = std::string_view(node.attribute("align").value()) == "right" ? TextAlign::kRight
                                                                                 : TextAlign::kLeft;
}

void ReadButton(const pugi::xml_node& node, ComponentLayout& component) {
  component.picture = TextAttribute(node, "picture");
  component.over = TextAttribute(node, "over");
  component.down = TextAttribute(node, "down");
  component.up = TextAttribute(node, "up");
  component.disabled = TextAttribute(node, "disabled");
  // Defaults: one frame and an interval of 1000.
  component.framesCount = NumberAttribute<std::uint32_t>(node, "frames-count", 1);
  component.interval = NumberAttribute<std::uint32_t>(node, "interval", 1000);
}

void ReadBar(const pugi::xml_node& node, ComponentLayout& component) {
  component.max = NumberAttribute<std::int64_t>(node, "max", 100);
  component.peakOffsetX = NumberAttribute<std::int32_t>(node, "peak-offset-x", 0);
  component.background = TextAttribute(node, "background");
  component.bar = TextAttribute(node, "bar");
  component.peak = TextAttribute(node, "peak");
}

ComponentLayout ReadComponent(const pugi::xml_node& node) {
  ComponentLayout component;
  component.kind = ClassOf(node.name());
  component.name = TextAttribute(node, "name");
  component.left = NumberAttribute(node, "left", 0);
  component.top = NumberAttribute(node, "top", 0);
  component.width = NumberAttribute(node, "width", 0);
  component.height = NumberAttribute(node, "height", 0);
  component.tag = NumberAttribute<std::int32_t>(node, "tag", 0);
  component.visible = BoolAttribute(node, "visible", true);
  component.enabled = BoolAttribute(node, "enabled", true);
  // Only the class's own reader runs, so, for example, label attributes on a button are ignored.
  if (component.kind == ComponentClass::kLabel) ReadLabel(node, component);
  if (component.kind == ComponentClass::kButton) ReadButton(node, component);
  if (component.kind == ComponentClass::kBar) ReadBar(node, component);
  return component;
}

}  // namespace

const ComponentLayout& FormLayout::Find(std::u16string_view name) const {
  for (const ComponentLayout& component : components) {
    // Returns the first component of that name, whatever its class.
    if (component.name == name) return component;
  }
  throw platform::Exception(u"Form layout: no component " + std::u16string(name));
}

FormLayout ParseFormLayout(std::span<const std::byte> xml) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
  // A parse error throws with pugixml's description of it.
  if (!parsed) Fail(parsed.description());
  // Only the document's first <form> child is read.
  const pugi::xml_node form = document.child("form");
  if (!form) Fail("no <form> element");
  FormLayout layout;
  layout.width = NumberAttribute(form, "width", 0);
  layout.height = NumberAttribute(form, "height", 0);
  for (const pugi::xml_node& node : form.children()) {
    // Only element children become components; text and comments between them are skipped.
    if (node.type() == pugi::node_element) layout.components.push_back(ReadComponent(node));
  }
  return layout;
}

}  // namespace ui

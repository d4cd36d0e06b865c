// The UI node kit (engine/ui/UiBuild.h) under the names the screens' builders use, with the
// dialog chrome they share (content/ui/DialogFrame.h).
#pragma once

#include "content/ui/DialogFrame.h"
#include "engine/ui/UiBuild.h"

namespace content::ui {

using engine::ui::AddButton;
using engine::ui::AddImage;
using engine::ui::AddText;
using engine::ui::BackdropNode;
using engine::ui::ButtonNode;
using engine::ui::ImageNode;
using engine::ui::Node;
using engine::ui::StretchedNode;
using engine::ui::TextNode;

}  // namespace content::ui

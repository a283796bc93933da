#pragma once

namespace zentrova {

// The program-wide tool-tip switch ("Show Tool Tips"): while off, no widget shows a tool tip.
namespace ToolTipSwitch {
void setEnabled(bool enabled);
bool isEnabled();
} // namespace ToolTipSwitch

} // namespace zentrova

#pragma once
// Event types of the base library's controls: plain callbacks, so a screen
// hooks a handler by assignment and unhooks it by assigning nullptr.
#include <functional>

class QObject;
class QMouseEvent;

// A notification with the control that raised it.
using TNotifyEvent = std::function<void(QObject* Sender)>;
// A mouse press or release forwarded from a control or one of its parts.
using TMouseEvent = std::function<void(QObject* Sender, QMouseEvent* Event)>;

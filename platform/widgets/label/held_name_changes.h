// Notices of name changes that go to assistive technology no more often than the screen shows the
// names. A label whose caption changes after every candidate would otherwise send a notice over
// the accessibility bus hundreds of thousands of times a second, which a screen reader's bus
// cannot carry and no listener could read. Only the notices wait: the name that a screen reader
// asks for is always the current one.
#pragma once

class QObject;

namespace held_name_changes {

// From now on, notices that `object`'s name changed wait for release(object). Until `object` is
// destroyed.
void hold(QObject* object);
// Sends the notice held for `object`, if one is.
void release(QObject* object);

} // namespace held_name_changes

#pragma once

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace cardix::test {

// The child widget of that object name, and a test failure naming it when there is none.
template <typename T>
T* Child(const QWidget& parent, const char* name)
{
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

}  // namespace cardix::test

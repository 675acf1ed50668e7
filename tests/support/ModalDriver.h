// Drives a modal dialog from inside its own event loop: the test's stand-in for the user.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

namespace velmora::test {

// Waits for the next active modal widget and hands it to `handle`, which must close it. If no
// modal widget appears within the time limit, the test fails instead of hanging.
class ModalDriver {
 public:
  explicit ModalDriver(std::function<void(QWidget*)> handle, int limitMs = 10000)
      : handle_(std::move(handle)), limitMs_(limitMs) {
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  ModalDriver(const ModalDriver&) = delete;
  ModalDriver& operator=(const ModalDriver&) = delete;

  int Handled() const { return handled_; }

  // Handle the next modal widget as well (for a dialog that is expected again).
  void Rearm() {
    clock_.restart();
    timer_.start(5);
  }

 private:
  void Poll() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer_.stop();
      ++handled_;
      handle_(modal);
      // Whatever the checks found, never leave a dialog open: the test would hang.
      if (modal->isVisible()) {
        ADD_FAILURE() << "the modal dialog was left open";
        if (auto* dialog = qobject_cast<QDialog*>(modal))
          dialog->reject();
        else
          modal->close();
      }
      return;
    }
    if (clock_.elapsed() > limitMs_) {
      timer_.stop();
      ADD_FAILURE() << "no modal dialog appeared";
    }
  }

  std::function<void(QWidget*)> handle_;
  int limitMs_;
  int handled_ = 0;
  QElapsedTimer clock_;
  QTimer timer_;
};

}  // namespace velmora::test

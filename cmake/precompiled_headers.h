// The system headers that most files of a target include, compiled once for the target
// (vaskoria_precompile in cmake/Vaskoria.cmake) rather than once for each of its files. Only
// the standard library and the Qt modules the target builds with: a change to one of the
// project's own headers never recompiles a whole target.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if __has_include(<QObject>)
#include <QObject>
#include <QString>
#include <QTimer>
#endif
#if __has_include(<QImage>)
#include <QImage>
#include <QPainter>
#endif
#if __has_include(<QWidget>)
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#endif

#pragma once

// For widget tests that need a screen of a given size and display scale:
// the offscreen platform with one such screen, the application made, every
// test run, the screen's file removed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/environment.h"

namespace frame_test {

inline int RunTestsOnOneScreen(int argc, char** argv, const std::string& name, int width,
                               int height, double scale) {
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() /
        ("quorix-" + name + "-screen-" + std::to_string(::getpid()) + ".json");
    QFile file(QString::fromStdString(config.string()));
    if (!file.open(QIODevice::WriteOnly)) return 2;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                              "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
    setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
    int result = 0;
    {
        auto application = platform::CreateApplication(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::filesystem::remove(config);
    return result;
}

}  // namespace frame_test

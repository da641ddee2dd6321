# Tests of this half of the library (see CMakeLists.txt): the view models without a window,
# and the screens driven headless.
quorvel_add_test(tst_tabshellmodels
    SOURCES tst_tabshellmodels.cpp ../services/FakeRemoteConfigClient.h
    LIBRARIES quorvel_shell)

quorvel_add_qml_test(tst_tabshell_qml
    DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tabshell
    SOURCES tst_tabshell_qml.cpp ../platform/FakeMailProgram.h
    LIBRARIES quorvel_screentest quorvel_app quorvel_appplugin)

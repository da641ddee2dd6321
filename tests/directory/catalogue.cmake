# Tests of this half of the library (see CMakeLists.txt): the view models without a
# window, and a Qt Quick test that drives the real screens.
foreach(name addnewitemservice itemsserviceslist)
    quorvel_add_test(tst_${name}
        SOURCES tst_${name}.cpp CatalogueTestSupport.h
        LIBRARIES quorvel_directory Qt6::Sql)
    target_include_directories(tst_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/store)
endforeach()

quorvel_add_qml_test(tst_catalogue_qml
    DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/catalogue_qml
    SOURCES tst_catalogue_qml.cpp ${PROJECT_SOURCE_DIR}/tests/support/ScreenTestSetup.h
    LIBRARIES quorvel_screentest quorvel_directory quorvel_directoryplugin quorvel_store
              quorvel_storeplugin quorvel_services quorvel_servicesplugin quorvel_navigation
              quorvel_navigationplugin quorvel_components quorvel_componentsplugin Qt6::Sql)

# The tab shell, onboarding and settings.
list(APPEND quorvel_shell_sources
    TabShellScreens.cpp
    TabBarViewModel.cpp TabBarViewModel.h
    SettingsViewModel.cpp SettingsViewModel.h
    OnboardingViewModel.cpp OnboardingViewModel.h
    ShellFirstFrame.cpp ShellFirstFrame.h
)
list(APPEND quorvel_shell_qml
    TabBarView.qml
    TabBarMaskedText.qml
    TabBarButton.qml
    TabBarBackground.qml
    SettingsView.qml
    OnboardingView.qml
    PulseButton.qml
)
list(APPEND quorvel_shell_libraries quorvel_constants)

# The tab shell, onboarding and settings.
list(APPEND quorvel_shell_sources
    TabShellScreens.cpp
)

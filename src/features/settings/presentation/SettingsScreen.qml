import Tolvane

PlaceholderPage { heading: App.strings.settings }

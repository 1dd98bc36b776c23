import Tolvane

PlaceholderPage { heading: App.strings.tasks }

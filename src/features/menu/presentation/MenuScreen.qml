import Tolvane

PlaceholderPage { heading: App.strings.menu }
